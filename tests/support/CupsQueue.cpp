#include "CupsQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const Daemon = "/usr/sbin/cupsd";
const char* const Backend = "/usr/lib/cups/backend/cups-pdf";
const char* const Driver = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";
// cups-pdf reads a queue's settings from here, whichever server runs it.
const char* const PdfConfigFolder = "/etc/cups";

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace

QString CupsQueue::unavailableReason()
{
    if (geteuid() != 0) {
        return QStringLiteral("the print queue test runs cupsd and cups-pdf as root; this user is not root");
    }
    for (const char* file : {Daemon, Backend, Driver}) {
        if (!QFileInfo::exists(QString::fromLatin1(file))) {
            return QStringLiteral("%1 is missing: scripts/setup installs cups and printer-driver-cups-pdf")
                .arg(QString::fromLatin1(file));
        }
    }
    if (!QFileInfo(QString::fromLatin1(PdfConfigFolder)).isWritable()) {
        return QStringLiteral("%1 cannot be written").arg(QString::fromLatin1(PdfConfigFolder));
    }
    return {};
}

CupsQueue::CupsQueue()
    : FName(QStringLiteral("snipvault_test_%1").arg(QCoreApplication::applicationPid()))
{}

CupsQueue::~CupsQueue()
{
    if (FDaemon.state() != QProcess::NotRunning) {
        FDaemon.terminate();
        if (!FDaemon.waitForFinished(5000)) {
            FDaemon.kill();
            FDaemon.waitForFinished(2000);
        }
    }
    if (!FPdfConfig.isEmpty()) {
        QFile::remove(FPdfConfig);
    }
}

bool CupsQueue::run(const QString& program, const QStringList& arguments, QString& error) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool CupsQueue::start(QString& error)
{
    if (!FDir.isValid()) {
        error = QStringLiteral("no temporary folder");
        return false;
    }
    // The filters run as the print system's own user: they must reach the folders.
    QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
    for (const char* folder : {"conf", "spool", "cache", "state", "log", "out", "tmp"}) {
        QDir(FDir.path()).mkpath(QString::fromLatin1(folder));
    }
    ::chmod(QFile::encodeName(path("tmp")).constData(), 01777);

    const QByteArray files = "ServerRoot " + path("conf").toUtf8() + "\nRequestRoot " + path("spool").toUtf8() +
                             "\nCacheDir " + path("cache").toUtf8() + "\nStateDir " + path("state").toUtf8() +
                             "\nTempDir " + path("tmp").toUtf8() + "\nAccessLog " + path("log/access_log").toUtf8() +
                             "\nErrorLog " + path("log/error_log").toUtf8() + "\nPageLog " +
                             path("log/page_log").toUtf8() + "\nFileDevice No\n";
    const QByteArray daemon = "Listen " + path("cups.sock").toUtf8() +
                              "\nBrowsing Off\nWebInterface No\nDefaultAuthType None\nLogLevel warn\n"
                              "PageLogFormat \"%j|%{copies}|%P|%C|%{job-name}\"\n"
                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    FPdfConfig = QString::fromLatin1(PdfConfigFolder) + QStringLiteral("/cups-pdf-") + FName + QStringLiteral(".conf");
    // Label 2: every file is named after its job, so jobs with one title do not share a file.
    const QByteArray pdf = "Out " + path("out").toUtf8() + "\nAnonDirName " + path("out").toUtf8() +
                           "\nLabel 2\nGrp root\nUserUMask 0022\n";
    if (!writeFile(path("conf/cups-files.conf"), files) || !writeFile(path("conf/cupsd.conf"), daemon) ||
        !writeFile(FPdfConfig, pdf)) {
        error = QStringLiteral("the print server's settings cannot be written");
        return false;
    }

    FDaemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies takes its print server with it.
    FDaemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    FDaemon.start(QString::fromLatin1(Daemon), {QStringLiteral("-f"), QStringLiteral("-c"), path("conf/cupsd.conf"),
                                                QStringLiteral("-s"), path("conf/cups-files.conf")});
    if (!FDaemon.waitForStarted(5000)) {
        error = QStringLiteral("cupsd does not start");
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(path("cups.sock"))) {
        if (waited.elapsed() > 10000 || FDaemon.state() == QProcess::NotRunning) {
            error = QStringLiteral("cupsd does not listen on its socket");
            return false;
        }
        QThread::msleep(20);
    }
    qputenv("CUPS_SERVER", path("cups.sock").toUtf8());
    // cups-pdf takes PostScript; made by pdftocairo the text of the PDF it writes still reads back
    // (Ghostscript's PostScript loses the fonts' character map).
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), FName, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("cups-pdf:/") + FName, QStringLiteral("-P"), QString::fromLatin1(Driver),
                QStringLiteral("-o"), QStringLiteral("pdftops-renderer-default=pdftocairo")},
               error) &&
           run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), FName}, error);
}

bool CupsQueue::waitUntilIdle(int timeoutMs) const
{
    QElapsedTimer waited;
    waited.start();
    do {
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), FName});
        if (lpstat.waitForFinished(10000) && lpstat.readAllStandardOutput().trimmed().isEmpty()) {
            return true;
        }
        QThread::msleep(100);
    } while (waited.elapsed() < timeoutMs);
    return false;
}

std::vector<CupsQueue::Job> CupsQueue::completedJobs() const
{
    std::vector<Job> jobs;
    QFile log(path("log/page_log"));
    if (!log.open(QIODevice::ReadOnly)) {
        return jobs;
    }
    const QStringList files = QDir(path("out")).entryList({QStringLiteral("*.pdf")});
    for (const QByteArray& raw : log.readAll().split('\n')) {
        QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'"') && line.endsWith(u'"')) {
            line = line.mid(1, line.size() - 2);
        }
        const QStringList fields = line.split(u'|');
        // One line when the job ends: its id, copies, "total", its sheets and its name.
        if (fields.size() < 5 || fields[2] != u"total") {
            continue;
        }
        Job job;
        job.id = fields[0].toInt();
        job.copies = fields[1] == u"-" ? 1 : fields[1].toInt(); // a job that names no copies has one
        job.impressions = fields[3].toInt();
        job.title = fields.mid(4).join(u'|');
        const QString suffix = QStringLiteral("-job_%1.pdf").arg(job.id);
        for (const QString& file : files) {
            if (file.endsWith(suffix)) {
                job.file = QDir(path("out")).filePath(file);
            }
        }
        jobs.push_back(job);
    }
    return jobs;
}
