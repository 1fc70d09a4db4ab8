#pragma once
// The "HTML Format" block: a header of byte offsets (Version, StartHTML, EndHTML, StartFragment,
// EndFragment, SourceURL) over UTF-8 HTML with the fragment between comment markers.

#include <QByteArray>
#include <QString>

namespace HtmlFormat {

// Wraps HTML (a fragment or a document that already carries the fragment markers) in the block.
// The SourceURL line is left out when the address is empty or holds a control character.
QByteArray makeBlock(const QByteArray& htmlUtf8, const QString& sourceUrl);
// The HTML between StartHTML and EndHTML, or the whole text after the header when the offsets are
// unusable; empty when the block has no header.
QByteArray htmlOfBlock(const QByteArray& block);

} // namespace HtmlFormat
