// "Another program" that tells what reached it: a text box, and every key event as the X server
// delivered it. In the folder named on the command line it keeps "text" (the box's text, written on
// every change) and "keys" (one line per key event: "press" or "release", the keysym, the modifier
// state and the server time in hexadecimal, then the event's text as hexadecimal UTF-8). A line
// "clear" on standard input empties both.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

class KeyLog : public QObject
{
public:
    explicit KeyLog(const QString& folder)
        : FKeys(folder + QStringLiteral("/keys"))
        , FText(folder + QStringLiteral("/text"))
    {
        FKeys.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    }

    void writeText(const QString& text)
    {
        QFile f(FText);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(text.toUtf8());
        }
    }
    void clearKeys() { FKeys.resize(0); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            const QByteArray line =
                (event->type() == QEvent::KeyPress ? "press " : "release ") +
                QByteArray::number(key->nativeVirtualKey(), 16) + ' ' + QByteArray::number(key->nativeModifiers(), 16) +
                ' ' + QByteArray::number(quint64(key->timestamp()), 16) + ' ' + key->text().toUtf8().toHex() + '\n';
            FKeys.write(line);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QFile FKeys;
    QString FText;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argc > 1 ? argv[1] : ".");
    KeyLog log(folder);
    QPlainTextEdit box;
    box.setWindowTitle(QStringLiteral("Key Log"));
    box.resize(500, 120);
    box.installEventFilter(&log);
    QObject::connect(&box, &QPlainTextEdit::textChanged, &box, [&] { log.writeText(box.toPlainText()); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &box, [&] {
        char line[64];
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        box.clear();
        log.writeText(QString());
        log.clearKeys();
        std::printf("cleared\n");
        std::fflush(stdout);
    });
    log.writeText(QString());
    box.show();
    return QApplication::exec();
}
