#include "RichTextResources.h"

#include <atomic>

namespace RichTextResources {

QString newImageName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("snipvault-image:%1").arg(++counter);
}

QUrl metafileName(const QString& imageName)
{
    return QUrl(imageName + QStringLiteral(".emf"));
}

} // namespace RichTextResources
