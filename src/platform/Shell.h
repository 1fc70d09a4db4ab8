#pragma once
// The shell and system services the program asks for: folders, the command line, opening documents.

#include <QString>
#include <cstdint>

enum class ShellFolder
{
    ApplicationData,
    Personal,
    UserConfig, // the user's settings folder (XDG config home)
    UserCache   // the user's folder for passing files (XDG cache home)
};

struct MemoryStatus
{
    int memoryLoad = 0; // percent in use
    std::uint64_t totalPhys = 0;
    std::uint64_t availPhys = 0;
    std::uint64_t totalPageFile = 0; // the commit limit
    std::uint64_t availPageFile = 0; // what the limit leaves uncommitted
};

class Shell
{
public:
    virtual ~Shell() = default;

    // The folder with a trailing separator, or the empty text when the system has none.
    virtual QString specialFolderPath(ShellFolder folder) const = 0;
    // The folder of the program file, without a trailing separator.
    virtual QString programFolder() const = 0;
    // The whole command line, the program path included.
    virtual QString commandLine() const = 0;
    virtual MemoryStatus memoryStatus() const = 0;
    // Opens a web address or a file with the user's program for it ("open").
    virtual bool open(const QString& target) = 0;
};
