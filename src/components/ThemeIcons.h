#pragma once
// Icons by their freedesktop names, from the desktop's icon theme or, where it has none, from the
// Adwaita theme that the program installs with.

#include <QIcon>
#include <QStyle>

namespace ThemeIcons {

// The theme's icon; the style's standard pixmap when no theme has it.
QIcon icon(const char* name, QStyle::StandardPixmap fallback = QStyle::SP_FileIcon);

} // namespace ThemeIcons
