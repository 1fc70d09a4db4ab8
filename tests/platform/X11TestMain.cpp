// One QApplication on the test display for every test; "--offer" and "--grab" make the same
// program play another application for a test.

#include "Hotkeys.h"
#include "X11Platform.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Tells on stdout which types a reader asked for.
class LoggingMimeData : public QMimeData
{
protected:
    QVariant retrieveData(const QString& type, QMetaType metaType) const override
    {
        std::printf("asked %s\n", qPrintable(type));
        std::fflush(stdout);
        return QMimeData::retrieveData(type, metaType);
    }
};

int offer()
{
    // As a word processor copies: rich text, plain text and HTML at once, and a browser's address.
    auto* md = new LoggingMimeData;
    md->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi Word {\\b bold}}"));
    md->setText(QStringLiteral("Word bold"));
    md->setData(QStringLiteral("text/html"), QStringLiteral(u"<p>Word <b>b\u00F6ld</b></p>").toUtf8());
    const QString source = QStringLiteral("https://example.org/page\n");
    md->setData(QStringLiteral("text/x-moz-url-priv"),
                QByteArray(reinterpret_cast<const char*>(source.utf16()), source.size() * 2));
    QGuiApplication::clipboard()->setMimeData(md, QClipboard::Clipboard);
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

int grab(X11Platform& x11)
{
    const bool ok = x11.platform().hotkeys.registerHotKey(1, MOD_CONTROL | MOD_ALT, 'J');
    std::printf(ok ? "ready\n" : "failed\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "no X display: start one with scripts/xsession\n");
        return 77;
    }
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QStringLiteral("--offer"))) {
        return offer();
    }
    if (args.contains(QStringLiteral("--grab"))) {
        X11Platform x11(QCoreApplication::applicationDirPath(), args);
        return grab(x11);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
