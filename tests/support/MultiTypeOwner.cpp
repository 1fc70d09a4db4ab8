// Offers several clipboard types at once, as a word processor does, and holds them until killed.
// Usage: multitype_owner TYPE VALUE [TYPE VALUE ...]; a VALUE of "@path" is the file's bytes.
// Prints "ready" once it owns the clipboard, then "asked TYPE" for every type a reader asks for.

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdio>
#include <memory>

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    auto offer = std::make_unique<LoggingMimeData>();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        QByteArray value = args.at(i + 1).toUtf8();
        if (value.startsWith('@')) {
            QFile file(QString::fromUtf8(value.mid(1)));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", value.constData() + 1);
                return 1;
            }
            value = file.readAll();
        }
        offer->setData(args.at(i), value);
    }
    QGuiApplication::clipboard()->setMimeData(offer.release(), QClipboard::Clipboard);
    if (!QGuiApplication::clipboard()->ownsClipboard()) {
        std::fprintf(stderr, "could not take the clipboard\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
