#pragma once
// The one exception type of the engine: a failure whose text reaches the user's error box.

#include <QString>
#include <stdexcept>

class EngineError : public std::runtime_error
{
public:
    explicit EngineError(const QString& message)
        : std::runtime_error(message.toStdString())
        , FMessage(message)
    {}
    const QString& message() const { return FMessage; }

private:
    QString FMessage;
};
