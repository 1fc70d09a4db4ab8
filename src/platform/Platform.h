#pragma once
// The operating system as the program sees it: one reference per facility, chosen by the
// executable (X11) or by a test (the in-memory fake).

class Registry;
class SingleInstance;
class Shell;
class DataProtection;

struct Platform
{
    Registry& registry;
    SingleInstance& singleInstance;
    Shell& shell;
    DataProtection& dataProtection;
};
