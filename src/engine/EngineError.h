#pragma once
// The one exception type of the engine: a failure whose text reaches the user's error box.

#include <QString>
#include <stdexcept>

class EngineError : public std::runtime_error
{
public:
    // sqliteCode: SQLite's result code when the failure is SQLite's, else 0.
    explicit EngineError(const QString& message, int sqliteCode = 0)
        : std::runtime_error(message.toStdString())
        , FMessage(message)
        , FSqliteCode(sqliteCode)
    {}
    const QString& message() const { return FMessage; }
    int sqliteCode() const { return FSqliteCode; }

private:
    QString FMessage;
    int FSqliteCode = 0;
};
