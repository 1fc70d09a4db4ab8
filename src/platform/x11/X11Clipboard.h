#pragma once
// The program's clipboard formats on the X11 CLIPBOARD selection, read and written through Qt.
// Formats map to MIME types; "HTML Format" is made from text/html and the browser's source address.

#include "Clipboard.h"
#include "ClipboardFormatNames.h"

#include <QObject>

class QMimeData;
class XcbSession;

class X11Clipboard : public QObject, public Clipboard
{
public:
    explicit X11Clipboard(XcbSession& session);

    ClipboardFormat registerClipboardFormat(const QString& name) override { return FNames.registerName(name); }
    QString formatName(ClipboardFormat format) const override { return FNames.name(format); }
    bool open() override;
    void close() override { FOpen = false; }
    bool isOpen() const override { return FOpen; }
    bool isFormatAvailable(ClipboardFormat format) override;
    QList<ClipboardFormat> availableFormats() override;
    std::optional<QString> text() override;
    std::optional<QImage> image() override;
    std::optional<QStringList> fileNames() override;
    std::optional<QByteArray> data(ClipboardFormat format) override;
    bool setContent(const ClipboardContent& content) override;
    bool ownsClipboard() const override;
    bool addClipboardFormatListener(std::function<void()> onUpdate) override;
    // X11 always has a listener: the viewer chain is never joined.
    WindowHandle setClipboardViewer(std::function<void()>, std::function<void(WindowHandle, WindowHandle)>) override
    {
        return 0;
    }
    bool changeClipboardChain(WindowHandle) override { return true; }
    void sendDrawClipboard(WindowHandle) override {}
    void sendChangeChain(WindowHandle, WindowHandle, WindowHandle) override {}

    // The MIME types that carry a format, in the order they are asked for.
    QStringList mimeTypesOf(ClipboardFormat format) const;

private:
    const QMimeData* mimeData() const;
    QString presentType(ClipboardFormat format) const;
    std::optional<QByteArray> htmlFormatBlock();
    void changed();

    XcbSession& FSession;
    ClipboardFormatNames FNames;
    ClipboardFormat FRtf;
    ClipboardFormat FHtml;
    bool FOpen = false;
    std::function<void()> FOnUpdate;
};
