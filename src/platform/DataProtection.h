#pragma once
// Per-user protection of secrets kept in the database (the SMTP password).

#include <QByteArray>
#include <QString>
#include <optional>

class DataProtection
{
public:
    virtual ~DataProtection() = default;

    // No value when the secret cannot be protected; error then says why.
    virtual std::optional<QByteArray> protect(const QByteArray& clear, QString* error) = 0;
    // No value when the data was not protected by this user's key.
    virtual std::optional<QByteArray> unprotect(const QByteArray& data) = 0;
    // Whether data has the form of a protected value (it may still not open with this user's key).
    virtual bool isProtectedForm(const QByteArray& data) const = 0;
};
