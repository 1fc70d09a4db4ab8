#include "RichTextResources.h"

#include <atomic>

namespace RichTextResources {

QString newImageName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("snipvault-image:%1").arg(++counter);
}

} // namespace RichTextResources
