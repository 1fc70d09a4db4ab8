#pragma once
// The program's menu switches with one owner: a switch is set here, stored where it is stored, and the
// check marks of the menus follow the change signal.

#include <QObject>

class SettingsTable;

enum class Switch
{
    CaptureOn,    // stored inverted as "CaptureOff"
    RulesEnabled, // not stored, on at start
    GlimoPaste,   // stored as "GlimoPaste"
    AppendClips,  // not stored, off at start
    URLOnSelect   // not stored, off at start
};

class Switches : public QObject
{
    Q_OBJECT
public:
    explicit Switches(QObject* parent = nullptr);

    // Stored switches are written through this table once it is set.
    void setSettings(SettingsTable* settings) { FSettings = settings; }

    bool isOn(Switch which) const { return FOn[index(which)]; }
    // Stores the new state and notifies; nothing happens when the state does not change.
    void set(Switch which, bool on);
    void toggle(Switch which) { set(which, !isOn(which)); }
    // The state read from the settings at start: notifies, stores nothing.
    void load(Switch which, bool on);

Q_SIGNALS:
    void changed(Switch which, bool on);

private:
    static int index(Switch which) { return int(which); }

    bool FOn[5] = {true, true, false, false, false};
    SettingsTable* FSettings = nullptr;
};
