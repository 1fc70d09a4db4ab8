#include "Switches.h"

#include "SettingsTable.h"

Switches::Switches(QObject* parent)
    : QObject(parent)
{}

void Switches::set(Switch which, bool on)
{
    if (FOn[index(which)] == on) {
        return;
    }
    FOn[index(which)] = on;
    if (FSettings) {
        if (which == Switch::CaptureOn) {
            FSettings->set(QStringLiteral("CaptureOff"), on ? QStringLiteral("0") : QStringLiteral("1"));
        } else if (which == Switch::GlimoPaste) {
            FSettings->set(QStringLiteral("GlimoPaste"), on ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }
    Q_EMIT changed(which, on);
}

void Switches::load(Switch which, bool on)
{
    FOn[index(which)] = on;
    Q_EMIT changed(which, on);
}
