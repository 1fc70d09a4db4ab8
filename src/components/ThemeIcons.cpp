#include "ThemeIcons.h"

#include <QApplication>

namespace ThemeIcons {

QIcon icon(const char* name, QStyle::StandardPixmap fallback)
{
    static const bool fallbackSet = [] {
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(fallbackSet);
    const QString themeName = QString::fromLatin1(name);
    if (QIcon::hasThemeIcon(themeName)) {
        return QIcon::fromTheme(themeName);
    }
    return QApplication::style()->standardIcon(fallback);
}

} // namespace ThemeIcons
