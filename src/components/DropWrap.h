#pragma once
// The editor's drop target for the program's private drag format "MyDragDrop Format": a drop of it
// is reported as its text and a point. Other drags (text from other programs) stay the editor's.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <stdexcept>

class QDropEvent;
class QMimeData;
class QWidget;

enum class TMyDropEffect
{
    deNone,
    deCopy,
    deMove,
    deLink,
    deScroll
};

// Binding or releasing the control failed: "Invalid window handle", "Out of memory" or "".
class EMyOLEDragDropInterfaceException : public std::runtime_error
{
public:
    explicit EMyOLEDragDropInterfaceException(const QString& message)
        : std::runtime_error(message.toStdString())
        , FMessage(message)
    {}
    const QString& message() const { return FMessage; }

private:
    QString FMessage;
};

class TMyOLEDragDropInterface : public QObject
{
    Q_OBJECT
public:
    using TMyDropEvent = std::function<void(const QString& DropString, QPoint& Point)>;
    using TMyDragEvent = std::function<void(TMyDropEffect DropEffect)>;

    // The MIME type that carries "MyDragDrop Format": UTF-16 text ended by a NUL.
    static const QString kMimeType;

    explicit TMyOLEDragDropInterface(QObject* owner = nullptr);
    ~TMyOLEDragDropInterface() override;

    QWidget* DragDropControl() const { return FControl; }
    // Registers the control as the drop target (a control that already has one keeps it) and
    // releases the former one; throws EMyOLEDragDropInterfaceException when that fails.
    void setDragDropControl(QWidget* control);

    TMyDropEvent OnDrop;
    TMyDragEvent OnDragFinished; // never called: nothing here starts a drag
    bool IsInDragging() const { return false; }

    // The drop effect for the held keys, from the effects offered (copy, move and link): Move; Copy
    // with Ctrl; Link with Ctrl+Shift. What the drag's source allows is not asked.
    static Qt::DropAction chooseEffect(Qt::KeyboardModifiers keys);
    // The text a drop's data carries: UTF-16 up to its NUL or the end of the data.
    static QString droppedText(const QByteArray& data);
    // A drag's data in that form.
    static QMimeData* makeMimeData(const QString& text);

    const QString& lastDropText() const { return FDropText; }
    QPoint lastDropPoint() const { return FDropPoint; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Result
    {
        Ok,
        NotRegistered,
        AlreadyRegistered,
        InvalidWindow
    };
    Result registerTarget(QWidget* control);
    Result revokeTarget(QWidget* control);
    bool drop(QDropEvent* event);

    QPointer<QWidget> FControl;
    QString FDropText;
    QPoint FDropPoint; // screen coordinates
};
