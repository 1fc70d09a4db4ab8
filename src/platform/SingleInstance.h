#pragma once
// One running instance: a named mutex and a registered message that a second start posts to the first.

#include <QString>
#include <functional>

class SingleInstance
{
public:
    using MessageHandler = std::function<void(unsigned message)>;

    virtual ~SingleInstance() = default;

    // The same name gives the same id in every process of the user.
    virtual unsigned registerWindowMessage(const QString& name) = 0;
    // Creates the mutex owned; false when another process of the user owns it already.
    virtual bool createMutex(const QString& name) = 0;
    // Posts a registered message to the instance that owns the mutex; never waits for it to be handled.
    virtual void postMessageToAll(unsigned message) = 0;
    // Receives the registered messages that other processes post.
    virtual void setMessageHandler(MessageHandler handler) = 0;
};
