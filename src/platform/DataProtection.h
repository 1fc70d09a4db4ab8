#pragma once
// Per-user protection of secrets kept in the database (the SMTP password).

#include <QByteArray>
#include <optional>

class DataProtection
{
public:
    virtual ~DataProtection() = default;

    virtual std::optional<QByteArray> protect(const QByteArray& clear) = 0;
    // No value when the data was not protected by this user's key.
    virtual std::optional<QByteArray> unprotect(const QByteArray& data) = 0;
};
