#include "SodiumDataProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sodium.h>

SodiumDataProtection::SodiumDataProtection(QString keyFile)
    : FKeyFile(std::move(keyFile))
{}

QByteArray SodiumDataProtection::key(bool create)
{
    if (!FKey.isEmpty()) {
        return FKey;
    }
    if (sodium_init() < 0) {
        return {};
    }
    QFile f(FKeyFile);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray k = f.read(crypto_secretbox_KEYBYTES + 1);
        if (k.size() == crypto_secretbox_KEYBYTES) {
            FKey = k;
        }
        return FKey;
    }
    if (!create) {
        return {};
    }
    QByteArray k(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(k.data()));
    QDir().mkpath(QFileInfo(FKeyFile).absolutePath());
    QSaveFile out(FKeyFile);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return {};
    }
    out.write(k);
    if (!out.commit()) {
        return {};
    }
    FKey = k;
    return FKey;
}

std::optional<QByteArray> SodiumDataProtection::protect(const QByteArray& clear)
{
    const QByteArray k = key(true);
    if (k.isEmpty()) {
        return std::nullopt;
    }
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(clear.constData()), clear.size(), nonce,
                          reinterpret_cast<const unsigned char*>(k.constData()));
    return out;
}

std::optional<QByteArray> SodiumDataProtection::unprotect(const QByteArray& data)
{
    if (data.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) {
        return std::nullopt;
    }
    const QByteArray k = key(false);
    if (k.isEmpty()) {
        return std::nullopt;
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(data.constData());
    QByteArray clear(data.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   data.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(k.constData())) != 0) {
        return std::nullopt;
    }
    return clear;
}
