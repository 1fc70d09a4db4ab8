#include "CupsQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const Daemon = "/usr/sbin/cupsd";
const char* const Filters = "/usr/lib/cups/filter";
// cups-exec, through which the print server starts every filter and backend.
const char* const Helpers = "/usr/lib/cups/daemon";
const char* const Backend = "snipvault-pdf";

// A printer that takes PDF as it is and makes copies itself: the job reaches the backend as the
// PDF the print system's own pdftopdf wrote, every copy in it. It has one sheet, so the sheet the
// pages are made for and the one they print on cannot differ.
const char* const Driver = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "SVPDF.PPD"
*Manufacturer: "Snipvault"
*Product: "(Test PDF)"
*ModelName: "Snipvault Test PDF"
*ShortNickName: "Snipvault Test PDF"
*NickName: "Snipvault Test PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsManualCopies: True
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "18 18 594 774"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
)ppd";

// The backend writes each job's file as job_<id>.pdf into the folder its device address names.
const char* const BackendScript = R"sh(#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct snipvault-pdf "Unknown" "Snipvault test PDF"'
    exit 0
fi
umask 022
folder=${DEVICE_URI#snipvault-pdf:}
if [ -n "$6" ]; then cat "$6"; else cat; fi >"$folder/job_$1.pdf.part" || exit 1
mv "$folder/job_$1.pdf.part" "$folder/job_$1.pdf"
)sh";

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

bool onPath(const char* program)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

} // namespace

QString CupsQueue::unavailableReason()
{
    if (!QFileInfo::exists(QString::fromLatin1(Daemon))) {
        return QStringLiteral("%1 is missing: scripts/setup installs cups-daemon").arg(QString::fromLatin1(Daemon));
    }
    if (!QFileInfo::exists(QString::fromLatin1(Helpers) + QStringLiteral("/cups-exec"))) {
        return QStringLiteral("%1/cups-exec is missing: scripts/setup installs cups-daemon")
            .arg(QString::fromLatin1(Helpers));
    }
    if (!QFileInfo::exists(QString::fromLatin1(Filters) + QStringLiteral("/pdftopdf"))) {
        return QStringLiteral("%1/pdftopdf is missing: scripts/setup installs cups-filters")
            .arg(QString::fromLatin1(Filters));
    }
    for (const char* program : {"lpadmin", "lpstat"}) {
        if (!onPath(program)) {
            return QStringLiteral("%1 is missing: scripts/setup installs cups-client")
                .arg(QString::fromLatin1(program));
        }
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

QString CupsQueue::log() const
{
    QFile file(path("log/error_log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

bool CupsQueue::start(QString& error)
{
    if (!FDir.isValid()) {
        error = QStringLiteral("no temporary folder");
        return false;
    }
    if (path("cups.sock").size() > 100) {
        error = QStringLiteral("the temporary folder's path is too long for the print server's socket: ") + FDir.path();
        return false;
    }
    // Started as root, the print system runs filters and backend as its own user: they must reach
    // the folders and write the jobs' files.
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QFile::setPermissions(FDir.path(), open);
    for (const char* folder : {"conf", "spool", "cache", "state", "log", "out", "tmp", "bin/backend"}) {
        QDir(FDir.path()).mkpath(QString::fromLatin1(folder));
    }
    for (const char* folder : {"bin", "bin/backend"}) {
        QFile::setPermissions(path(folder), open);
    }
    ::chmod(QFile::encodeName(path("tmp")).constData(), 01777);
    ::chmod(QFile::encodeName(path("out")).constData(), 01777);
    // The system's filters, and a backend of the test's own, which needs no privileges.
    if (!QFile::link(QString::fromLatin1(Filters), path("bin/filter")) ||
        !QFile::link(QString::fromLatin1(Helpers), path("bin/daemon")) ||
        !writeFile(path("bin/backend/") + QString::fromLatin1(Backend), BackendScript) ||
        !QFile::setPermissions(path("bin/backend/") + QString::fromLatin1(Backend), open) ||
        !writeFile(path("conf/driver.ppd"), Driver) ||
        // A copy of the daemon: the confinement the system may keep for its own print server (an
        // AppArmor profile follows the program's path) would not let it run programs from here.
        !QFile::copy(QString::fromLatin1(Daemon), path("bin/cupsd"))) {
        error = QStringLiteral("the print server's programs cannot be set up");
        return false;
    }

    const QByteArray files =
        "ServerRoot " + path("conf").toUtf8() + "\nServerBin " + path("bin").toUtf8() + "\nRequestRoot " +
        path("spool").toUtf8() + "\nCacheDir " + path("cache").toUtf8() + "\nStateDir " + path("state").toUtf8() +
        "\nTempDir " + path("tmp").toUtf8() + "\nAccessLog " + path("log/access_log").toUtf8() + "\nErrorLog " +
        path("log/error_log").toUtf8() + "\nPageLog " + path("log/page_log").toUtf8() + "\nFileDevice No\n";
    const QByteArray daemon = "Listen " + path("cups.sock").toUtf8() +
                              "\nBrowsing Off\nWebInterface No\nDefaultAuthType None\nLogLevel warn\n"
                              "PageLogFormat \"%j|%{copies}|%P|%C|%{job-name}\"\n"
                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    if (!writeFile(path("conf/cups-files.conf"), files) || !writeFile(path("conf/cupsd.conf"), daemon)) {
        error = QStringLiteral("the print server's settings cannot be written");
        return false;
    }

    FDaemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies takes its print server with it.
    FDaemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    FDaemon.start(path("bin/cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"), path("conf/cupsd.conf"),
                                      QStringLiteral("-s"), path("conf/cups-files.conf")});
    if (!FDaemon.waitForStarted(5000)) {
        error = QStringLiteral("cupsd does not start from %1 (a temporary folder that allows no programs?)")
                    .arg(path("bin/cupsd"));
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(path("cups.sock"))) {
        if (waited.elapsed() > 10000 || FDaemon.state() == QProcess::NotRunning) {
            error = QStringLiteral("cupsd does not listen on its socket: ") + log();
            return false;
        }
        QThread::msleep(20);
    }
    qputenv("CUPS_SERVER", path("cups.sock").toUtf8());
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), FName, QStringLiteral("-E"), QStringLiteral("-v"),
                QString::fromLatin1(Backend) + u':' + path("out"), QStringLiteral("-P"), path("conf/driver.ppd")},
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
        const QString file = path("out/job_") + QString::number(job.id) + QStringLiteral(".pdf");
        if (QFileInfo::exists(file)) {
            job.file = file;
        }
        jobs.push_back(job);
    }
    return jobs;
}
