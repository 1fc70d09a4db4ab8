#pragma once
// Names and kinds of the resources the rich-text documents keep their pictures in.

#include <QString>
#include <QTextDocument>

namespace RichTextResources {

// The original bytes of an enhanced metafile picture, under the same name as its rendered image.
constexpr int MetafileResource = QTextDocument::UserResource + 1;

// A name no other picture of this process has.
QString newImageName();

} // namespace RichTextResources
