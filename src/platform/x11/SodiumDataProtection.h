#pragma once
// Secrets sealed with a random per-user key kept in a file only the user can read.

#include "DataProtection.h"

#include <QString>

class SodiumDataProtection : public DataProtection
{
public:
    explicit SodiumDataProtection(QString keyFile);

    std::optional<QByteArray> protect(const QByteArray& clear) override;
    std::optional<QByteArray> unprotect(const QByteArray& data) override;

private:
    // The key, made and stored (mode 0600) on first use; empty when it cannot be had.
    QByteArray key(bool create);

    QString FKeyFile;
    QByteArray FKey;
};
