#pragma once
// A real SMTP server (aiosmtpd) on a loopback port, run by tests/support/smtp_server.py; the
// messages it takes are read back as the server saw them.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <vector>

struct ReceivedMail
{
    QString mailFrom;
    QStringList rcptTos;
    QByteArray data;
    bool tls = false;
    QString login;
    QString authMechanism;
};

class SmtpTestServer
{
public:
    struct Options
    {
        QString certFile;
        QString keyFile;
        QString user;
        QString password;
        bool silent = false;
    };

    SmtpTestServer()
        : SmtpTestServer(Options())
    {}
    explicit SmtpTestServer(const Options& options)
    {
        QStringList args{QStringLiteral(SMTP_SERVER_SCRIPT), QStringLiteral("--out"), FOut.path()};
        if (!options.certFile.isEmpty()) {
            args << QStringLiteral("--starttls") << options.certFile << options.keyFile;
        }
        if (!options.user.isEmpty()) {
            args << QStringLiteral("--user") << options.user << QStringLiteral("--password") << options.password;
        }
        if (options.silent) {
            args << QStringLiteral("--silent");
        }
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QStringLiteral("/usr/bin/python3"), args);
        if (FProcess.waitForStarted(10000) && FProcess.waitForReadyRead(15000)) {
            FPort = FProcess.readLine().trimmed().toInt();
        }
    }
    ~SmtpTestServer()
    {
        FProcess.closeWriteChannel();
        if (!FProcess.waitForFinished(5000)) {
            FProcess.kill();
            FProcess.waitForFinished(2000);
        }
    }

    int port() const { return FPort; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(FPort); }

    std::vector<ReceivedMail> messages() const
    {
        std::vector<ReceivedMail> mails;
        for (int i = 1;; ++i) {
            QFile file(FOut.filePath(QStringLiteral("message%1.json").arg(i)));
            if (!file.open(QIODevice::ReadOnly)) {
                break;
            }
            const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
            ReceivedMail m;
            m.mailFrom = o.value(QStringLiteral("mail_from")).toString();
            for (const QJsonValue& r : o.value(QStringLiteral("rcpt_tos")).toArray()) {
                m.rcptTos << r.toString();
            }
            m.data = QByteArray::fromBase64(o.value(QStringLiteral("data")).toString().toLatin1());
            m.tls = o.value(QStringLiteral("tls")).toBool();
            m.login = o.value(QStringLiteral("login")).toString();
            m.authMechanism = o.value(QStringLiteral("auth_mechanism")).toString();
            mails.push_back(m);
        }
        return mails;
    }

    // The logins the server received (taken or refused): whether each came over an encrypted session.
    std::vector<bool> loginsReceived() const
    {
        std::vector<bool> logins;
        for (int i = 1;; ++i) {
            QFile file(FOut.filePath(QStringLiteral("auth%1.json").arg(i)));
            if (!file.open(QIODevice::ReadOnly)) {
                break;
            }
            logins.push_back(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("tls")).toBool());
        }
        return logins;
    }

    // A self-signed certificate for localhost and 127.0.0.1, made with openssl into folder.
    static bool makeCertificate(const QString& folder, QString& cert, QString& key)
    {
        cert = folder + QStringLiteral("/cert.pem");
        key = folder + QStringLiteral("/key.pem");
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
        return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
    }

private:
    QTemporaryDir FOut;
    QProcess FProcess;
    int FPort = 0;
};

// A message as the recipient's program reads it: headers, the text part and the attachment.
struct ParsedMail
{
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray bodyText;
    QByteArray attachmentName;
    QByteArray attachmentType;
    QByteArray attachment; // decoded
    int attachments = 0;
};

inline ParsedMail parseMail(const QByteArray& data)
{
    ParsedMail mail;
    QByteArray text = data;
    text.replace("\r\n", "\n");
    const qsizetype headerEnd = text.indexOf("\n\n");
    for (const QByteArray& line : text.left(headerEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) {
            mail.headers.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
        }
    }
    const QByteArray type = mail.headers.value("content-type");
    const qsizetype b = type.indexOf("boundary=\"");
    const QByteArray boundary = "--" + type.mid(b + 10, type.indexOf('"', b + 10) - b - 10);
    const QList<QByteArray> parts = text.mid(headerEnd + 2).split('\n');
    QList<QByteArray> current;
    std::vector<QList<QByteArray>> sections;
    for (const QByteArray& line : parts) {
        if (line.startsWith(boundary)) {
            sections.push_back(current);
            current.clear();
            continue;
        }
        current << line;
    }
    for (std::size_t i = 1; i < sections.size(); ++i) {
        const QList<QByteArray>& s = sections[i];
        const qsizetype blank = s.indexOf(QByteArray());
        QByteArray headers = s.mid(0, blank).join('\n');
        QByteArray body = s.mid(blank + 1).join('\n');
        if (headers.contains("attachment")) {
            ++mail.attachments;
            const qsizetype f = headers.indexOf("filename=\"");
            mail.attachmentName = headers.mid(f + 10, headers.indexOf('"', f + 10) - f - 10);
            mail.attachmentType = headers.mid(14, headers.indexOf(';') - 14).trimmed();
            mail.attachment = QByteArray::fromBase64(body.replace('\n', ""));
        } else {
            mail.bodyText = body;
        }
    }
    return mail;
}
