#pragma once
// The display's pixels: what a screen capture copies from the desktop.

#include <QImage>
#include <QRect>

class DisplayCapture
{
public:
    virtual ~DisplayCapture() = default;

    // The virtual desktop: every screen together, in the coordinates windows are placed in.
    virtual QRect virtualScreen() const = 0;
    // The pixels shown in area of the virtual desktop now, every window included, as an RGB32 picture;
    // a null image when the display cannot be read.
    virtual QImage copyArea(const QRect& area) = 0;
};
