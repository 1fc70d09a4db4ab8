#pragma once
// Starting with the desktop session: the current user's "Run" value of the program.

#include <QString>

class Registry;

namespace RunValue {

// "Software\Microsoft\Windows\CurrentVersion\Run", or "...\RunOnce" with once.
QString runKey(bool once);
// False when the value cannot be written.
bool WriteRunValue(Registry& registry, const QString& name, const QString& path, bool once = false);
// A value that is not there is no failure.
bool DeleteRunValue(Registry& registry, const QString& name, bool once = false);

} // namespace RunValue
