#pragma once

#include "DataProtection.h"

// Protects by a fixed, reversible marking: enough to tell protected from clear values in tests.
class FakeDataProtection : public DataProtection
{
public:
    std::optional<QByteArray> protect(const QByteArray& clear) override { return QByteArray("FAKEPROT:") + clear; }
    std::optional<QByteArray> unprotect(const QByteArray& data) override
    {
        if (!data.startsWith("FAKEPROT:")) {
            return std::nullopt;
        }
        return data.mid(9);
    }
};
