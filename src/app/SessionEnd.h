#pragma once
// The end of the user's session: SIGTERM, SIGINT and SIGHUP, the session manager's request to
// commit, and the X server going away each end the program with its close query.

#include <QObject>
#include <memory>

class ClipVault;
class QSocketNotifier;

class SessionEnd : public QObject
{
    Q_OBJECT
public:
    // Catches the signals; needs the application object.
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    // The session asked the program to end; the event loop was told to stop (or does not start).
    bool requested() const { return FRequested; }

    // Qt's X11 layer ends the process with exit() when the X server goes away. While a vault is
    // watched, that exit runs its close query first; null stops watching.
    void watchDisplay(ClipVault* vault);

private:
    void signalArrived();
    void request();

    std::unique_ptr<QSocketNotifier> FNotifier;
    bool FRequested = false;
};
