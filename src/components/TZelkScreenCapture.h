#pragma once
// Captures the whole virtual desktop, or an area the user drags out on a frozen picture of it, into
// a picture; puts the picture on the clipboard and tells its owner. It knows nothing of clips.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <optional>

class Clipboard;
class DisplayCapture;

class TZelkScreenCapture : public QObject
{
    Q_OBJECT
public:
    TZelkScreenCapture(DisplayCapture& display, Clipboard& clipboard, QObject* parent = nullptr);

    // After a capture, put the picture on the clipboard.
    bool Auto = true;
    // Milliseconds to wait before the picture is taken, and again after an area was selected.
    int Delay = 500;
    // Minimise the program's windows while capturing and restore them afterwards.
    bool Minimize = true;
    static QString Version() { return QStringLiteral("TZelkScreenCapture v1.0"); }

    // The whole virtual desktop.
    QImage CaptureScreen();
    // The area the user selects; nothing when the overlay was closed without a selection. A click
    // without a drag gives an empty picture.
    std::optional<QImage> CaptureArea();
    // The last picture onto the clipboard as a bitmap.
    void CopyBitmapToClipboard();

    const QImage& lastImage() const { return FLastImage; }
    // Where the last area drag started and ended, in the overlay's coordinates.
    QPoint selectionStart() const { return FSelectionStart; }
    QPoint selectionEnd() const { return FSelectionEnd; }

Q_SIGNALS:
    // After each capture that gave a picture.
    void OnCapture(TZelkScreenCapture* sender);

private:
    class MinimizedWindows;
    void wait(int milliseconds);
    void captured();

    DisplayCapture& FDisplay;
    Clipboard& FClipboard;
    QImage FLastImage;
    QPoint FSelectionStart;
    QPoint FSelectionEnd;
};
