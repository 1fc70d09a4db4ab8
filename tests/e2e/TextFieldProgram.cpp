// "Another program" with one text field: it writes the field's text to the file named on its
// command line whenever the text changes.
#include <QApplication>
#include <QFile>
#include <QLineEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argc > 1 ? argv[1] : "/dev/null");
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("Target Field"));
    field.resize(400, 40);
    QObject::connect(&field, &QLineEdit::textChanged, &field, [out](const QString& text) {
        QFile f(out);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(text.toUtf8());
        }
    });
    field.show();
    return QApplication::exec();
}
