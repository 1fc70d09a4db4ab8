#pragma once
// The CF_HDROP block: a 20-byte DROPFILES header, then NUL-terminated names and one more NUL.
// Also the file: URL lists the desktop uses for the same thing (text/uri-list and
// x-special/gnome-copied-files), read and written byte for byte.

#include <QByteArray>
#include <QStringList>

namespace DropFiles {

// Wide (UTF-16) names, the form this program writes; empty names and names with a NUL, which the
// block cannot hold, are left out.
QByteArray encode(const QStringList& names);
// Reads wide and 8-bit (ANSI) blocks; an empty list when the block is malformed.
QStringList decode(const QByteArray& block);

// A file name on this system is bytes. Those that are not UTF-8 are carried in a name as
// U+DC80..U+DCFF (one per byte) and %00 as U+0000, so every name read keeps its exact bytes and
// one that no text form can hold is seen for what it is.
//
// The local files of a text/uri-list (one URL a line, "#" lines are comments); addresses of other
// kinds, and files of other hosts, are not files here and are left out.
QStringList fromUriList(QByteArrayView list);
// The same for x-special/gnome-copied-files: "copy" or "cut", then one URL a line.
QStringList fromGnomeCopiedFiles(QByteArrayView list);
// "file://" and the name's bytes, every byte but letters, digits, "-._~" and "/" percent-encoded;
// empty for a name that holds a half of a UTF-16 pair that stands for no byte.
QByteArray fileUrl(const QString& name);
// Lines ended by CR LF, as text/uri-list wants; names that have no URL are left out.
QByteArray uriList(const QStringList& names);
// "copy", then one URL a line.
QByteArray gnomeCopiedFiles(const QStringList& names);

// A name that a file-list clip can hold as a line of text and give back as the same file: an
// absolute path of whole characters, without control characters other than tab and without the
// separators a document turns into line ends.
bool isPlainPath(const QString& name);

} // namespace DropFiles
