#pragma once
// A hostile enhanced metafile: 132 bytes whose header frame claims 32,767 x 32,767 pixels, with one
// rectangle between the header and the end record.

#include <QByteArray>
#include <QtEndian>

inline QByteArray hugeFrameMetafile()
{
    QByteArray emf;
    const auto put = [&emf](qint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        emf.append(bytes, 4);
    };
    put(1); // EMR_HEADER, 88 bytes
    put(88);
    for (const qint32 v : {0, 0, 32766, 32766}) { // bounds in device pixels
        put(v);
    }
    for (const qint32 v : {0, 0, 866960, 866960}) { // frame in 0.01 mm: 32,767 pixels at 96 dpi
        put(v);
    }
    put(0x464D4520);                                // " EMF"
    put(0x10000);                                   // version
    put(132);                                       // bytes
    put(3);                                         // records
    put(1);                                         // handles, reserved
    put(0);                                         // description length
    put(0);                                         // description offset
    put(0);                                         // palette entries
    for (const qint32 v : {1920, 1080, 508, 286}) { // reference device in pixels and millimetres
        put(v);
    }
    for (const qint32 v : {43, 24, 100, 100, 30000, 30000}) { // EMR_RECTANGLE
        put(v);
    }
    for (const qint32 v : {14, 20, 0, 16, 20}) { // EMR_EOF
        put(v);
    }
    return emf;
}
