#pragma once
// The selection frame of the area overlay: a chain of 5 white and 3 red pixels that moves on two
// pixels every tick.

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <vector>

class MarchingAnts
{
public:
    struct Pixel
    {
        QPoint at;
        bool red = false;
    };

    // The frame from start to end: the four edges in turn (top, right, bottom, left), each without
    // its end point, the pattern running on from edge to edge.
    static std::vector<Pixel> frame(QPoint start, QPoint end, quint8 phase);
    // The next tick's phase: 128, 32, 8, 2 and round again.
    static quint8 nextPhase(quint8 phase);
    // The band along the frame that erasing it repaints from the snapshot.
    static QRegion band(QPoint start, QPoint end);
    // The rectangle between two corners of a drag in any direction: the smaller coordinates first,
    // the far edge excluded.
    static QRect normalised(QPoint start, QPoint end);
};
