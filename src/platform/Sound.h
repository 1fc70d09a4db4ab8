#pragma once
// PlaySound(SND_FILENAME): a WAV file played to its end before the call returns.

#include <QString>

class Sound
{
public:
    virtual ~Sound() = default;

    // False when nothing was played (no such file, no audio device).
    virtual bool playSoundFile(const QString& path) = 0;
};
