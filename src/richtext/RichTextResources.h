#pragma once
// Names and kinds of the resources the rich-text documents keep their pictures in.

#include <QString>
#include <QTextDocument>
#include <QUrl>

namespace RichTextResources {

// The original bytes of an enhanced metafile picture, kept beside its rendered image. The document
// keys resources by name alone, so the bytes live under a name of their own (metafileName).
constexpr int MetafileResource = QTextDocument::UserResource + 1;
QUrl metafileName(const QString& imageName);

// A name no other picture of this process has.
QString newImageName();
// True for the names newImageName gives.
bool isImageName(const QString& name);

} // namespace RichTextResources
