#pragma once
// The CF_HDROP block: a 20-byte DROPFILES header, then NUL-terminated names and one more NUL.

#include <QByteArray>
#include <QStringList>

namespace DropFiles {

// Wide (UTF-16) names, the form this program writes.
QByteArray encode(const QStringList& names);
// Reads wide and 8-bit (ANSI) blocks; an empty list when the block is malformed.
QStringList decode(const QByteArray& block);

} // namespace DropFiles
