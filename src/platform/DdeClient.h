#pragma once
// A DDE client conversation: link to a service and topic, request one item as CF_TEXT.

#include <QByteArray>
#include <QString>
#include <optional>

class DdeClient
{
public:
    virtual ~DdeClient() = default;

    // No value when the link cannot be opened; the reply's bytes (possibly empty) otherwise.
    virtual std::optional<QByteArray>
    requestText(const QString& service, const QString& topic, const QString& item, int timeoutMs) = 0;
};
