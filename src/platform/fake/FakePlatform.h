#pragma once
// Every fake in one place, for tests that need a whole platform.

#include "FakeDataProtection.h"
#include "FakeRegistry.h"
#include "FakeShell.h"
#include "FakeSingleInstance.h"
#include "Platform.h"

struct FakePlatform
{
    FakeRegistry registry;
    FakeSingleInstance singleInstance;
    FakeShell shell;
    FakeDataProtection dataProtection;

    Platform platform{registry, singleInstance, shell, dataProtection};
};
