#pragma once
// A print server of the test's own: cupsd on a socket in a temporary folder with one PDF queue
// whose backend writes each job's PDF into that folder; it runs as any user. The process talks to
// it through CUPS_SERVER, so start it before anything in the process asks for printers.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <vector>

class CupsQueue
{
public:
    // Why the queue cannot run here (cupsd, its filters or its client programs missing); empty when it can.
    static QString unavailableReason();

    CupsQueue();
    ~CupsQueue();
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    // Starts cupsd and adds the queue; false with the reason when it does not come up.
    bool start(QString& error);
    const QString& name() const { return FName; }

    // Waits until the queue has no job left to do; false when it is still busy at the end.
    bool waitUntilIdle(int timeoutMs) const;

    struct Job
    {
        int id = 0;
        int copies = 0;
        QString title;
        int impressions = 0; // sheets printed: pages times copies
        QString file;        // the PDF the queue wrote
    };
    // The finished jobs in the order they were queued.
    std::vector<Job> completedJobs() const;

private:
    bool run(const QString& program, const QStringList& arguments, QString& error) const;
    // The print server's error log, for a start that fails.
    QString log() const;
    QString path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir FDir;
    QString FName;
    QProcess FDaemon;
};
