#include "X11Clipboard.h"

#include "DropFiles.h"
#include "HtmlFormat.h"
#include "X11ClipboardOffer.h"
#include "XcbSession.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace {

const QString TextPlain = QStringLiteral("text/plain");
// Qt names the target by its MIME type; its own text types it folds into text/plain.
const QString TextUtf8 = QStringLiteral("text/plain;charset=utf-8");
const QString UriList = QStringLiteral("text/uri-list");
const QString GnomeFiles = QStringLiteral("x-special/gnome-copied-files");
const QString TextHtml = QStringLiteral("text/html");

const QStringList RtfTypes = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                              QStringLiteral("text/richtext")};
const QStringList EmfTypes = {QStringLiteral("application/x-openoffice-emf;windows_formatname=\"Image EMF\""),
                              QStringLiteral("image/emf"), QStringLiteral("image/x-emf")};
// Where browsers put the address of the page a selection was copied from.
const QStringList SourceUrlTypes = {QStringLiteral("text/x-moz-url-priv"), QStringLiteral("chromium/x-source-url")};

// Browsers hand out HTML and addresses in UTF-8 or UTF-16.
QString decodeBrowserText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }
    if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes.at(1) == '\0' && bytes.at(0) != '\0') {
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }
    return QString::fromUtf8(bytes);
}

} // namespace

X11Clipboard::X11Clipboard(XcbSession& session)
    : FSession(session)
    , FRtf(FNames.registerName(QStringLiteral("Rich Text Format")))
    , FHtml(FNames.registerName(QStringLiteral("HTML Format")))
{}

const QMimeData* X11Clipboard::mimeData() const
{
    // Asked anew each time: Qt drops its copy when the owner changes.
    return qGuiApp ? QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard) : nullptr;
}

bool X11Clipboard::open()
{
    if (FOpen || !qGuiApp) {
        return false;
    }
    FOpen = true;
    return true;
}

QStringList X11Clipboard::mimeTypesOf(ClipboardFormat format) const
{
    switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
        return {TextPlain};
    case CF_BITMAP:
        return {QStringLiteral("image/png"), QStringLiteral("image/bmp")};
    case CF_METAFILEPICT:
    case CF_ENHMETAFILE:
        return EmfTypes;
    case CF_HDROP:
        return {UriList, GnomeFiles};
    default:
        break;
    }
    if (format == FRtf) {
        return RtfTypes;
    }
    if (format == FHtml) {
        return {TextHtml};
    }
    const QString name = FNames.name(format);
    if (name.isEmpty()) {
        return {};
    }
    return {name.contains(u'/') ? name : QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(name)};
}

QString X11Clipboard::presentType(ClipboardFormat format) const
{
    const QMimeData* md = mimeData();
    if (!md) {
        return {};
    }
    if (format == CF_TEXT || format == CF_UNICODETEXT) {
        // Not hasText(): Qt counts a list of addresses as text, which would make a file list a text clip.
        return md->hasFormat(TextPlain) ? TextPlain : md->hasFormat(TextUtf8) ? TextUtf8 : QString();
    }
    if (format == CF_BITMAP) {
        return md->hasImage() ? QStringLiteral("application/x-qt-image") : QString();
    }
    const QStringList formats = md->formats();
    for (const QString& type : mimeTypesOf(format)) {
        if (formats.contains(type)) {
            return type;
        }
    }
    return {};
}

bool X11Clipboard::isFormatAvailable(ClipboardFormat format)
{
    const QString type = presentType(format);
    if (type.isEmpty()) {
        return false;
    }
    // A list of web addresses is not a file list.
    if (format == CF_HDROP && type == UriList && !mimeData()->formats().contains(GnomeFiles)) {
        return !DropFiles::fromUriList(mimeData()->data(UriList)).isEmpty();
    }
    return true;
}

QList<ClipboardFormat> X11Clipboard::availableFormats()
{
    QList<ClipboardFormat> formats;
    for (const ClipboardFormat f :
         {CF_TEXT, CF_BITMAP, CF_METAFILEPICT, CF_UNICODETEXT, CF_ENHMETAFILE, CF_HDROP, FRtf, FHtml}) {
        if (isFormatAvailable(f)) {
            formats << f;
        }
    }
    return formats;
}

std::optional<QString> X11Clipboard::text()
{
    const QMimeData* md = mimeData();
    if (!FOpen || !md) {
        return std::nullopt;
    }
    if (md->hasFormat(TextPlain)) {
        return md->text();
    }
    if (md->hasFormat(TextUtf8)) {
        return QString::fromUtf8(md->data(TextUtf8));
    }
    return std::nullopt;
}

std::optional<QImage> X11Clipboard::image()
{
    const QMimeData* md = mimeData();
    if (!FOpen || !md || !md->hasImage()) {
        return std::nullopt;
    }
    QImage picture = qvariant_cast<QImage>(md->imageData());
    if (picture.isNull()) {
        return std::nullopt;
    }
    return picture;
}

std::optional<QStringList> X11Clipboard::fileNames()
{
    const QMimeData* md = mimeData();
    if (!FOpen || !md) {
        return std::nullopt;
    }
    // The names byte for byte: Qt's own URL reading turns bytes that are not UTF-8 into U+FFFD.
    QStringList names;
    const QStringList formats = md->formats();
    if (formats.contains(UriList)) {
        names = DropFiles::fromUriList(md->data(UriList));
    }
    if (names.isEmpty() && formats.contains(GnomeFiles)) {
        names = DropFiles::fromGnomeCopiedFiles(md->data(GnomeFiles));
    }
    if (names.isEmpty()) {
        return std::nullopt;
    }
    return names;
}

std::optional<QByteArray> X11Clipboard::htmlFormatBlock()
{
    const QMimeData* md = mimeData();
    const QStringList formats = md->formats();
    if (!formats.contains(TextHtml)) {
        return std::nullopt;
    }
    const QByteArray html = md->data(TextHtml);
    if (html.isEmpty()) {
        return std::nullopt;
    }
    QString source;
    for (const QString& type : SourceUrlTypes) {
        if (formats.contains(type)) {
            source = decodeBrowserText(md->data(type)).section(u'\n', 0, 0).trimmed();
            break;
        }
    }
    return HtmlFormat::makeBlock(decodeBrowserText(html).toUtf8(), source);
}

std::optional<QByteArray> X11Clipboard::data(ClipboardFormat format)
{
    const QMimeData* md = mimeData();
    if (!FOpen || !md) {
        return std::nullopt;
    }
    if (format == CF_UNICODETEXT || format == CF_TEXT) {
        const auto plain = text();
        if (!plain) {
            return std::nullopt;
        }
        if (format == CF_TEXT) {
            return plain->toLatin1();
        }
        return QByteArray(reinterpret_cast<const char*>(plain->utf16()), plain->size() * 2);
    }
    if (format == CF_HDROP) {
        const auto names = fileNames();
        return names ? std::optional(DropFiles::encode(*names)) : std::nullopt;
    }
    if (format == FHtml) {
        return htmlFormatBlock();
    }
    if (format == CF_BITMAP) {
        return std::nullopt;
    }
    const QString type = presentType(format);
    if (type.isEmpty()) {
        return std::nullopt;
    }
    const QByteArray bytes = md->data(type);
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    return bytes;
}

bool X11Clipboard::setContent(const ClipboardContent& content)
{
    if (!FOpen || !qGuiApp) {
        return false;
    }
    auto md = std::make_unique<X11ClipboardOffer>();
    if (content.text) {
        md->setText(*content.text);
        md->setData(TextUtf8, content.text->toUtf8());
    }
    if (content.image) {
        md->setPicture([image = *content.image] { return image; });
    } else if (content.renderImage) {
        md->setPicture(content.renderImage);
    }
    for (auto it = content.data.cbegin(); it != content.data.cend(); ++it) {
        const ClipboardFormat format = it.key();
        if (format == CF_HDROP) {
            const QStringList names = DropFiles::decode(it.value());
            md->setData(UriList, DropFiles::uriList(names));
            md->setData(GnomeFiles, DropFiles::gnomeCopiedFiles(names));
        } else if (format == FHtml) {
            md->setData(TextHtml, HtmlFormat::htmlOfBlock(it.value()));
        } else if (format == CF_UNICODETEXT || format == CF_TEXT) {
            if (!content.text) {
                md->setText(format == CF_TEXT
                                ? QString::fromLatin1(it.value())
                                : QString::fromUtf16(reinterpret_cast<const char16_t*>(it.value().constData()),
                                                     it.value().size() / 2));
            }
        } else {
            for (const QString& type : mimeTypesOf(format)) {
                md->setData(type, it.value());
            }
        }
    }
    QGuiApplication::clipboard()->setMimeData(md.release(), QClipboard::Clipboard);
    return true;
}

bool X11Clipboard::ownsClipboard() const
{
    return qGuiApp && QGuiApplication::clipboard()->ownsClipboard();
}

bool X11Clipboard::addClipboardFormatListener(std::function<void()> onUpdate)
{
    if (!qGuiApp) {
        return false;
    }
    const bool first = !FOnUpdate;
    FOnUpdate = std::move(onUpdate);
    if (first) {
        // dataChanged is the CLIPBOARD selection only; queued, it arrives as a posted message would.
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &X11Clipboard::changed,
                Qt::QueuedConnection);
    }
    return true;
}

void X11Clipboard::changed()
{
    if (!FOnUpdate) {
        return;
    }
    // An owner that exits leaves the selection without owner: nothing was copied.
    if (FSession.isValid() && !ownsClipboard()) {
        xcb_connection_t* c = FSession.connection();
        auto owner = makeReply(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, FSession.atom("CLIPBOARD")), nullptr));
        if (owner && owner->owner == XCB_NONE) {
            return;
        }
    }
    FOnUpdate();
}
