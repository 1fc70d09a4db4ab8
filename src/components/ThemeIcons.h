#pragma once
// Icons by their freedesktop names, from the desktop's icon theme or, where it has none, from the
// Adwaita theme that the program installs with.

#include <QIcon>
#include <QStyle>
#include <initializer_list>

namespace ThemeIcons {

// The theme's icon; the style's standard pixmap when no theme has it.
QIcon icon(const char* name, QStyle::StandardPixmap fallback = QStyle::SP_FileIcon);
// The first of the names a theme has; a null icon when none has any.
QIcon firstOf(std::initializer_list<const char*> names);

} // namespace ThemeIcons
