#pragma once
// Starting a program with the desktop session: one XDG autostart entry per name
// ("<name in lower case>.desktop" in the autostart folder) whose Exec runs the program file.

#include <QString>
#include <optional>

class XdgAutostart
{
public:
    // folder: the user's autostart folder (~/.config/autostart).
    explicit XdgAutostart(QString folder);

    static bool isValidName(const QString& name);
    QString entryPath(const QString& name) const;

    // Writes the entry; false when the name or the path cannot be an entry or the file cannot be written.
    bool write(const QString& name, const QString& programPath);
    // The program path of the entry, or no value when there is none.
    std::optional<QString> read(const QString& name) const;
    // True when no entry of that name is left.
    bool remove(const QString& name);

    // The Exec value that runs exactly this program file, quoted and escaped as desktop entries need.
    // The program's icon as it lies beside the program file.
    static QString iconBeside(const QString& programPath);
    static QString execValue(const QString& programPath);
    static std::optional<QString> programFromExec(const QString& exec);

private:
    QString FFolder;
};
