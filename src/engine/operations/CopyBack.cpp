#include "engine/operations/CopyBack.h"

#include "engine/EngineError.h"
#include "engine/operations/SendKeys.h"
#include "engine/store/ClipKind.h"
#include "platform/DropFiles.h"
#include "platform/HtmlFormat.h"
#include "platform/Windows.h"
#include "richtext/ClipPicture.h"
#include "richtext/RichEditBuffer.h"
#include "richtext/RichTextHtml.h"

namespace {

const QString GlimoPasteOn = QStringLiteral("GlimoPaste On");
const QString GlimoPasteOff = QStringLiteral("GlimoPaste Off");
const QString TaskbarClass = QStringLiteral("Shell_TrayWnd");

// The editor's document as HTML with the fragment markers around its body.
QByteArray htmlOf(const QTextDocument& document)
{
    QByteArray html = RichText::toHtml(document).toUtf8();
    const qsizetype body = html.indexOf("<body");
    const qsizetype bodyEnd = body < 0 ? -1 : html.indexOf('>', body);
    const qsizetype close = html.lastIndexOf("</body>");
    if (bodyEnd < 0 || close < bodyEnd) {
        return HtmlFormat::makeBlock(html, QString());
    }
    html.insert(close, "<!--EndFragment-->");
    html.insert(bodyEnd + 1, "<!--StartFragment-->");
    return HtmlFormat::makeBlock(html, QString());
}

} // namespace

CopyBack::CopyBack(ClipDatabase& database,
                   Clipboard& clipboard,
                   Windows& windows,
                   TSendKeys& sendKeys,
                   RichEditBuffer& editCache,
                   ClipPicture& imageCache,
                   CopyBackView& view,
                   bool& ignoreClipChange)
    : FClips(database)
    , FClipboard(clipboard)
    , FWindows(windows)
    , FSendKeys(sendKeys)
    , FEditCache(editCache)
    , FImageCache(imageCache)
    , FView(view)
    , FIgnoreClipChange(ignoreClipChange)
{}

bool CopyBack::CopyClipToClipboard(const QString& id, bool allowGlimoPaste)
{
    bool ok = false;
    const qint64 rowId = id.trimmed().toLongLong(&ok);
    return ok && CopyClipToClipboard(rowId, allowGlimoPaste);
}

bool CopyBack::CopyClipToClipboard(qint64 id, bool allowGlimoPaste)
{
    QString type;
    try {
        const std::optional<QString> stored = FClips.type(id);
        if (!stored) {
            return false;
        }
        type = *stored;
    } catch (const EngineError&) {
        // A row that cannot be read copies nothing, like a missing one.
        return false;
    }

    const QByteArray stream = FClips.content(id);

    const bool written = isPictureType(type) ? copyPicture(type, stream) : copyTextOrFiles(type, stream);
    // Pasting is only right when the clip is what the clipboard now holds.
    if (written && allowGlimoPaste && FView.glimoPasteChecked() && GlimoPasteTarget != 0 &&
        !isOwnTarget(GlimoPasteTarget)) {
        glimoPaste();
    }
    return written;
}

bool CopyBack::copyPicture(const QString& type, const QByteArray& stream)
{
    ClipboardContent content;
    if (type == ClipType::Bitmap) {
        if (!FImageCache.LoadBitmapFromStream(stream)) {
            return false;
        }
        content.image = FImageCache.bitmap();
    } else {
        if (stream.isEmpty()) {
            return false;
        }
        FImageCache.LoadMetafileFromStream(stream);
        content.data.insert(CF_ENHMETAFILE, FImageCache.SaveToStream());
        // The picture beside it, for programs that read no metafile: drawn only when one asks, and
        // no larger than a render may be, whatever size the header claims.
        if (!FImageCache.metafile().size().isEmpty()) {
            content.renderImage = [metafile = FImageCache.metafile()] {
                return metafile.toImage(metafile.renderSize());
            };
        }
    }
    return writeClipboard(content);
}

bool CopyBack::copyTextOrFiles(const QString& type, const QByteArray& stream)
{
    FEditCache.SetPlainText(false);
    FEditCache.LoadFromStream(stream);
    bool written = false;
    if (type == ClipType::Text || type == ClipType::Rtf) {
        FEditCache.SelectAll();
        const RichTextPayload payload = FEditCache.CopyToClipboard();
        if (!payload.isEmpty()) {
            ClipboardContent content;
            content.text = payload.text;
            if (!payload.rtf.isEmpty()) {
                content.data.insert(FClipboard.registerClipboardFormat(QStringLiteral("Rich Text Format")),
                                    payload.rtf);
            }
            content.data.insert(FClipboard.registerClipboardFormat(QStringLiteral("HTML Format")),
                                htmlOf(FEditCache.document()));
            written = writeClipboard(content);
        }
    } else if (type == ClipType::DropFiles) {
        written = PutFileListOnClipboard(plainPaths(FEditCache.Lines()));
    }
    FEditCache.SetPlainText(true);
    return written;
}

QStringList CopyBack::plainPaths(const QStringList& lines)
{
    QStringList names;
    int leftOut = 0;
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        // A relative or broken name would be taken as some other file by the program pasting it.
        if (DropFiles::isPlainPath(line)) {
            names << line;
        } else {
            ++leftOut;
        }
    }
    if (leftOut > 0) {
        FView.setStatusText(leftOut == 1 ? QStringLiteral("1 file name not copied")
                                         : QStringLiteral("%1 file names not copied").arg(leftOut));
    }
    return names;
}

bool CopyBack::PutStreamOnClipboard(ClipboardFormat format, const QByteArray& stream)
{
    ClipboardContent content;
    content.data.insert(format, stream);
    return writeClipboard(content);
}

bool CopyBack::PutFileListOnClipboard(const QStringList& names)
{
    if (names.isEmpty()) {
        return false;
    }
    return PutStreamOnClipboard(CF_HDROP, DropFiles::encode(names));
}

bool CopyBack::PutRichTextOnClipboard(const RichTextPayload& payload)
{
    if (payload.isEmpty()) {
        return false;
    }
    ClipboardContent content;
    content.text = payload.text;
    if (!payload.rtf.isEmpty()) {
        content.data.insert(FClipboard.registerClipboardFormat(QStringLiteral("Rich Text Format")), payload.rtf);
    }
    return writeClipboard(content);
}

bool CopyBack::PutImageOnClipboard(const QImage& image)
{
    if (image.isNull()) {
        return false;
    }
    ClipboardContent content;
    content.image = image;
    return writeClipboard(content);
}

bool CopyBack::writeClipboard(const ClipboardContent& content)
{
    if (!FClipboard.open()) {
        return false;
    }
    // Set before the write: the change it causes is the program's own and must not be captured.
    FIgnoreClipChange = true;
    const bool written = FClipboard.setContent(content);
    FClipboard.close();
    if (!written) {
        FIgnoreClipChange = false;
    }
    return written;
}

void CopyBack::glimoPaste()
{
    FView.unregisterPastePickerHotkey();
    FView.setEditorsReadOnly(true);
    // Keys go only to the window they are meant for; a closed or minimised target gets none.
    if (MakeWindowActive(GlimoPasteTarget) && !FView.isMainWindow(FWindows.foregroundWindow())) {
        // Alt up first: the hotkey that started the copy may still hold it.
        const char16_t ctrlV[] = {TSendKeys::AltUp, TSendKeys::CtrlDown, u'v', TSendKeys::CtrlUp};
        FSendKeys.SendKeyString(QString::fromUtf16(ctrlV, 4));
    }
    FView.setEditorsReadOnly(false);
    FView.RegisterPastePickerHotkey();
}

bool CopyBack::MakeWindowActive(WindowHandle window, QPoint* caret)
{
    if (FWindows.isIconic(window)) {
        FWindows.restoreWindow(window);
        return false;
    }
    const WindowHandle front = FWindows.foregroundWindow();
    if (caret && !FWindows.isOwnWindow(front)) {
        if (const std::optional<QPoint> position = FWindows.caretPosition()) {
            *caret = *position;
        }
    }
    FWindows.setForegroundWindow(window);
    return window != 0 && FWindows.foregroundWindow() == window;
}

void CopyBack::mnuGlimoPasteClick()
{
    if (FView.glimoPasteChecked()) {
        FView.setGlimoPasteChecked(false);
        // Another message in the panel (a load in progress) stays.
        if (FView.statusText().contains(QLatin1String("GlimoPaste"))) {
            FView.setStatusText(GlimoPasteOff);
        }
    } else {
        FView.setGlimoPasteChecked(true);
        FView.setStatusText(GlimoPasteOn);
    }
}

void CopyBack::TrackGlimoPasteTarget(WindowHandle foreground)
{
    if (!FView.glimoPasteChecked() || foreground == 0 || isOwnTarget(foreground) ||
        FWindows.isOwnWindow(FWindows.parent(foreground))) {
        return;
    }
    // Clicking the taskbar on the way back to the program keeps the window worked in before.
    if (FWindows.className(foreground).left(254).trimmed().contains(TaskbarClass) || foreground == GlimoPasteTarget) {
        return;
    }
    GlimoPasteTarget = foreground;
    FView.setStatusText(QStringLiteral("GlimoPaste : ") + FWindows.windowText(foreground).left(254));
}

bool CopyBack::isOwnTarget(WindowHandle window) const
{
    return FView.isMainWindow(window) || FWindows.isOwnWindow(window);
}
