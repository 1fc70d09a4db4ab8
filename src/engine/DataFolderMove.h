#pragma once
// Moving the database to another data folder: a checked copy in the new folder before anything
// switches, so a failure leaves the old folder in use with nothing lost.

#include <QString>

class ClipDatabase;

namespace DataFolderMove {

// Copies the open database into newDir as "snipvault.db3" with SQLite's online backup (through a
// ".part" file), checks the copy (integrity and the six tables) and only then gives it its name. Never
// replaces a file already there. False with the reason when anything fails; nothing is left behind then.
bool copyInto(ClipDatabase& db, const QString& newDir, QString& error);

// "ok" from the integrity check and the six tables present.
bool checkCopy(const QString& path, QString& error);

} // namespace DataFolderMove
