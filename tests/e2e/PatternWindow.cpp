// "Another program" that shows a fixed picture: a window without frame or focus, placed where the
// command line says, so the desktop looks the same whatever window is active.
#include <QApplication>
#include <QPainter>
#include <QWidget>

class Pattern : public QWidget
{
public:
    Pattern()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    {
        setWindowTitle(QStringLiteral("Pattern Window"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int y = 0; y < height(); y += 4) {
            for (int x = 0; x < width(); x += 4) {
                p.fillRect(x, y, 4, 4, QColor((x * 3) % 256, (y * 5) % 256, ((x + y) * 7) % 256));
            }
        }
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Grüße 日本"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    Pattern w;
    w.setGeometry(a.value(1, QStringLiteral("40")).toInt(), a.value(2, QStringLiteral("40")).toInt(),
                  a.value(3, QStringLiteral("500")).toInt(), a.value(4, QStringLiteral("400")).toInt());
    w.show();
    return QApplication::exec();
}
