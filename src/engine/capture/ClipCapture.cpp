#include "engine/capture/ClipCapture.h"

#include "engine/capture/RegexReplace.h"
#include "engine/capture/RulesEngine.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/operations/SendKeys.h"
#include "engine/operations/WindowLookup.h"
#include "engine/store/AppSettings.h"
#include "engine/store/ClipKind.h"
#include "engine/store/ClipStore.h"
#include "platform/DropFiles.h"
#include "platform/Platform.h"
#include "platform/Sound.h"
#include "platform/Windows.h"
#include "richtext/ClipPicture.h"
#include "richtext/RichEditBuffer.h"
#include "richtext/RtfReader.h"

#include <QColor>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Every decimal digit of the text, in order; 0 when there is none or the number is too large.
int digitsToInt(QByteArrayView text)
{
    QByteArray digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? n : 0;
}

// Trims blanks and control characters at both ends, as the fragment and the address are trimmed.
QString trimControls(const QString& s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && s[start].unicode() <= 32) {
        ++start;
    }
    while (end > start && s[end - 1].unicode() <= 32) {
        --end;
    }
    return s.mid(start, end - start);
}

// "Name:value": a line of the "HTML Format" header, which ends where the HTML begins.
bool isHeaderLine(QByteArrayView line)
{
    qsizetype i = 0;
    while (i < line.size() && ((line[i] >= 'A' && line[i] <= 'Z') || (line[i] >= 'a' && line[i] <= 'z'))) {
        ++i;
    }
    return i > 0 && i < line.size() && line[i] == ':';
}
// The StartHTML offset of an "HTML Format" block when it lies inside the block; 0 otherwise.
qsizetype htmlOffset(const QByteArray& block)
{
    qsizetype start = block.indexOf("StartHTML");
    if (start < 0) {
        start = 0;
    }
    const qsizetype lineEnd = block.indexOf('\n', start);
    const int offset = digitsToInt(block.mid(start, lineEnd < 0 ? -1 : lineEnd - start + 1));
    return offset > 0 && offset <= block.size() ? offset : 0;
}

// The longest value SQLite keeps (its default length limit): a copy past it cannot become a clip.
constexpr qint64 kLargestClip = 1000000000;
// Pictures are decoded up to this much memory whatever the image limit: Qt's own guard against
// image bombs (8192 x 8192 at 32 bits a pixel). A few hundred kilobytes of PNG can claim 16384 x 16384
// pixels, whose bitmap the window would spend most of a minute converting, storing and showing.
constexpr qint64 kLargestPicture = qint64(256) << 20;

// The decoded bytes the user's image limit lets through: six times the stored bitmap's limit.
qint64 userPictureLimit(const AppSettings& s)
{
    return s.FIgnoreImage ? qint64(std::max(s.FImageSize, 0)) * 6 : kLargestPicture + 1;
}

bool startsWithAddress(const QString& name)
{
    for (const char* prefix : {"http://", "mailto:", "https://", "ftp://"}) {
        if (name.startsWith(QLatin1String(prefix), Qt::CaseSensitive)) {
            return true;
        }
    }
    return false;
}

} // namespace

ClipCapture::ClipCapture(Platform& platform,
                         CaptureView& view,
                         CaptureFlags& flags,
                         WindowLookup& lookup,
                         RulesEngine& rules,
                         ClipStore& store,
                         ClipStoreOperations& storeOps,
                         RichEditBuffer& editCache,
                         ClipPicture& imageCache,
                         TSendKeys& sendKeys,
                         std::function<const AppSettings&()> settings)
    : FPlatform(platform)
    , FView(view)
    , FFlags(flags)
    , FLookup(lookup)
    , FRules(rules)
    , FStore(store)
    , FStoreOps(storeOps)
    , EditCache(editCache)
    , ImageCache(imageCache)
    , FSendKeys(sendKeys)
    , FSettings(std::move(settings))
    , FDecodeTarget(std::make_shared<DecodeTarget>())
{
    FDecodeTarget->capture = this;
    FRtfFormat = FPlatform.clipboard.registerClipboardFormat(QStringLiteral("Rich Text Format"));
    FHtmlFormat = FPlatform.clipboard.registerClipboardFormat(QStringLiteral("HTML Format"));
}

ClipCapture::~ClipCapture()
{
    {
        // A document still being made is dropped when it is done.
        const std::lock_guard lock(FDecodeTarget->mutex);
        FDecodeTarget->capture = nullptr;
    }
    if (FClipListenerMode) {
        FPlatform.clipboard.addClipboardFormatListener({});
    } else {
        FPlatform.clipboard.changeClipboardChain(NextClipViewer);
    }
}

void ClipCapture::StartNotification()
{
    FPlatform.clipboard.setReadLimits([this] { return readLimits(); });
    FClipListenerMode = FPlatform.clipboard.addClipboardFormatListener([this] { CapturePass(); });
    if (!FClipListenerMode) {
        ReconnectToClipboardChain();
    }
}

void ClipCapture::ReconnectToClipboardChain()
{
    if (FClipListenerMode) {
        return;
    }
    if (NextClipViewer) {
        FPlatform.clipboard.changeClipboardChain(NextClipViewer);
    }
    NextClipViewer = FPlatform.clipboard.setClipboardViewer(
        [this] { CapturePass(); }, [this](WindowHandle removed, WindowHandle next) { ChangeChain(removed, next); });
}

void ClipCapture::ChangeChain(WindowHandle removed, WindowHandle next)
{
    if (removed == NextClipViewer) {
        NextClipViewer = next;
    } else if (NextClipViewer) {
        FPlatform.clipboard.sendChangeChain(NextClipViewer, removed, next);
    }
    ReconnectToClipboardChain();
}

void ClipCapture::forward(bool& forwarded)
{
    if (!FClipListenerMode && !forwarded) {
        FPlatform.clipboard.sendDrawClipboard(NextClipViewer);
    }
    forwarded = true;
}

void ClipCapture::CapturePass()
{
    bool forwarded = false;
    ++FCopyCount;
    FView.stopTimer();
    const WindowHandle foreground = FPlatform.windows.foregroundWindow();
    // However the pass ends, the next one starts afresh.
    struct PassEnd
    {
        ClipCapture& capture;
        bool& forwarded;
        ~PassEnd()
        {
            if (capture.FPlatform.clipboard.isOpen()) {
                capture.FPlatform.clipboard.close();
            }
            capture.forward(forwarded);
            capture.FView.startTimer();
            capture.FFlags.IgnoreClipChange = false;
            capture.FFlags.ForceCapture = false;
        }
    } end{*this, forwarded};
    auto copy = std::make_shared<ReadCopy>();
    if (!readPass(*copy, foreground, forwarded)) {
        return;
    }
    FPlatform.clipboard.close();
    // A big rich text is made a document off the window's thread; the copies after it wait for it,
    // so that each is tested and stored in the order made.
    // A big picture's stored form and a big page's notes are made there too.
    const bool document = copy->kind == ReadCopy::Kind::RichText && copy->rtf.size() >= DecodeLaterBytes &&
                          RtfReader::isRtfDocument(copy->rtf);
    const bool decodeLater =
        document || copy->picture.bitmap.sizeInBytes() >= DecodeLaterPictureBytes || !copy->html.isEmpty();
    if (FWaiting.empty() && !decodeLater) {
        takeCopy(*copy);
        return;
    }
    FWaiting.push_back(copy);
    if (decodeLater) {
        // A picture read beside a rich text goes there alone; the document is made in its turn.
        decodeOffThread(copy, document && copy->picture.bitmap.isNull());
    } else {
        takeWaiting();
    }
}

void ClipCapture::decodeOffThread(const std::shared_ptr<ReadCopy>& copy, bool document)
{
    copy->decoding = true;
    QThread* const gui = QThread::currentThread();
    // The block is the worker's: it is let go there once its notes are made.
    QThreadPool::globalInstance()->start(
        [copy, document, html = std::exchange(copy->html, QByteArray()), gui, target = FDecodeTarget] {
            // The buffer and its document are this thread's until they move to the window's thread (or,
            // the capture gone meanwhile, end here).
            std::shared_ptr<RichEditBuffer> decoded;
            if (document) {
                decoded = std::make_shared<RichEditBuffer>();
                decoded->SetPlainText(false);
                decoded->PasteFromClipboard(RichTextPayload{copy->rtf, copy->text});
                decoded->KeepSavedForms();
            }
            std::shared_ptr<ClipPicture> stored;
            if (!copy->picture.bitmap.isNull()) {
                stored = std::make_shared<ClipPicture>(ClipPicture::forStoring(std::move(copy->picture.bitmap)));
            }
            std::optional<QString> notes;
            if (!html.isEmpty()) {
                notes = HtmlFragment(html);
            }
            const std::lock_guard lock(target->mutex);
            if (target->capture) {
                if (decoded) {
                    decoded->moveToThread(gui);
                }
                QMetaObject::invokeMethod(
                    &target->capture->FContext,
                    // The window's thread holds the last reference: the documents swapped end there.
                    [copy, decoded = std::move(decoded), stored = std::move(stored), notes = std::move(notes),
                     capture = target->capture] {
                        copy->decoded = decoded;
                        if (stored) {
                            copy->picture.picture = std::move(*stored);
                        }
                        if (notes) {
                            copy->c.notes = *notes;
                        }
                        copy->decoding = false;
                        capture->takeWaiting();
                    },
                    Qt::QueuedConnection);
            }
        });
}

void ClipCapture::takeWaiting()
{
    if (FTakingWaiting) {
        return; // a pass nested in a prompt; the outer one goes on with the rest
    }
    FTakingWaiting = true;
    // A copy whose storing fails leaves those after it for the event loop's next turn.
    struct Done
    {
        ClipCapture& capture;
        ~Done()
        {
            capture.FTakingWaiting = false;
            if (!capture.FWaiting.empty() && !capture.FWaiting.front()->decoding) {
                QMetaObject::invokeMethod(
                    &capture.FContext, [c = &capture] { c->takeWaiting(); }, Qt::QueuedConnection);
            }
        }
    } done{*this};
    while (!FWaiting.empty() && !FWaiting.front()->decoding) {
        const std::shared_ptr<ReadCopy> copy = std::move(FWaiting.front());
        FWaiting.pop_front();
        takeCopy(*copy);
    }
}

bool ClipCapture::readPass(ReadCopy& copy, WindowHandle foreground, bool& forwarded)
{
    const bool webTab = FView.webTabShown();
    const bool mainInFront = FView.isMainWindow(foreground);
    if (!FView.captureOn() || FFlags.IgnoreClipChange || (mainInFront && !FFlags.ForceCapture && !webTab)) {
        return false;
    }
    Clipboard& clipboard = FPlatform.clipboard;
    Candidate& c = copy.c;
    c.window = FPlatform.windows.windowText(foreground);

    if (clipboard.open()) {
        if (const auto block = clipboard.data(FHtmlFormat)) {
            if (block->size() >= DecodeLaterBytes) {
                // Only the address is wanted now; a big page's fragment is made the notes off the
                // window's thread.
                ReadHtmlSource(*block, c.url);
                copy.html = *block;
            } else {
                ReadHtmlFormat(*block, c.notes, c.url);
            }
        }
        clipboard.close();
        applyAddressFallbacks(c, foreground, webTab && mainInFront);
    }
    return clipboard.open() && readContent(copy, forwarded);
}

void ClipCapture::takeCopy(ReadCopy& copy)
{
    // A text this pass neither stored nor dropped by a limit or a rule (an error, rich text with
    // nothing beside it) must not make the next copy of it a duplicate.
    struct LastTextGuard
    {
        ClipCapture& capture;
        PassText text;
        PassText* outer;
        explicit LastTextGuard(ClipCapture& c)
            : capture(c)
            , outer(std::exchange(c.FPassText, &text))
        {}
        ~LastTextGuard()
        {
            if (text.changed && !text.settled && capture.LastClipText == text.set) {
                capture.LastClipText = text.before;
            }
            capture.FPassText = outer;
        }
    } lastText{*this};
    // The stored form made beforehand is let go once the pass is over: it is a picture's worth of bytes.
    struct StoredFormEnd
    {
        ClipPicture& picture;
        ~StoredFormEnd() { picture.dropStoredForm(); }
    } storedFormEnd{ImageCache};
    if (!takeContent(copy)) {
        return;
    }
    Candidate& c = copy.c;

    const AppSettings& s = FSettings();
    const bool isText = c.kind != ClipKind::Image;
    if (isText && c.url.isEmpty() && c.type != ClipType::DropFiles && startsWithAddress(c.name)) {
        const qsizetype blank = c.name.indexOf(u' ');
        c.url = blank < 0 ? c.name : c.name.left(blank);
    }
    const qint64 size = c.size.toLongLong();
    if (isText ? (s.FIgnoreText && size > s.FTextSize) : (s.FIgnoreImage && size > s.FImageSize)) {
        FPassText->settled = true; // a text over the limit still counts as the last one
        return;
    }

    RuleOutcome outcome;
    FRules.ApplyRules(RuleCandidate{c.name, c.window, c.url, c.text, c.kind}, FView.rulesEnabled(),
                      FView.defaultCategory(), outcome);
    if (outcome.drop) {
        FPassText->settled = true;
        return;
    }
    if (!FRules.isCategory(outcome.catId)) {
        // A rule that names the top node or a category deleted since would file the clip under no node.
        outcome.catId = FView.defaultCategory();
    }
    if (!outcome.repSrc.isEmpty() && isText) {
        EditCache.SetText(RegexReplaceLines(EditCache.Text(), outcome.repSrc, outcome.repNew));
        c.name = RegexReplaceLines(c.name, outcome.repSrc, outcome.repNew);
    }
    FStoreOps.CaptureClip(
        {c.name, size, c.window, c.type, c.url, outcome.catId.trimmed().toLongLong(), c.notes, outcome.prompt});
    FPassText->settled = true;
    if (s.FPlayWav) {
        FPlatform.sound.playSoundFile(s.FWavFile);
    }

    if (!outcome.pasteWin.isEmpty()) {
        if (const WindowHandle target = FLookup.HandleFromTitle(outcome.pasteWin)) {
            const WindowHandle remembered = FPlatform.windows.foregroundWindow();
            // Ctrl+V only into the window the rule names, never into whatever happens to be in front.
            if (FView.MakeWindowActive(target) && FPlatform.windows.foregroundWindow() == target) {
                const QChar ctrlV[] = {QChar(252), QChar(u'v'), QChar(253)};
                FSendKeys.SendKeyString(QString(ctrlV, 3));
            }
            FView.MakeWindowActive(remembered);
        }
    }
    FView.pumpMessages();
    FView.resetLastShownIndex();
}

void ClipCapture::ReadHtmlFormat(const QByteArray& block, QString& notes, QString& url)
{
    notes = HtmlFragment(block);
    ReadHtmlSource(block, url);
}

QString ClipCapture::HtmlFragment(const QByteArray& block)
{
    return trimControls(QString::fromUtf8(block.mid(htmlOffset(block))));
}

void ClipCapture::ReadHtmlSource(const QByteArray& block, QString& url)
{
    // Only the header names the source: the page's own text may say "SourceURL:" anywhere.
    const qsizetype offset = htmlOffset(block);
    const qsizetype headerEnd = offset > 0 ? offset : block.size();
    for (qsizetype line = 0; line < headerEnd;) {
        qsizetype end = block.indexOf('\n', line);
        end = end < 0 || end >= headerEnd ? headerEnd : end + 1;
        const QByteArrayView text = QByteArrayView(block).sliced(line, end - line);
        if (!isHeaderLine(text)) {
            break;
        }
        if (text.startsWith("SourceURL:")) {
            const qsizetype cr = text.indexOf('\r');
            if (cr >= 0) {
                const QString source = trimControls(QString::fromUtf8(text.sliced(10, cr - 10)));
                if (IsWebAddress(source)) {
                    url = source;
                }
            }
            break;
        }
        line = end;
    }
}

bool ClipCapture::IsWebAddress(const QString& url)
{
    const qsizetype colon = url.indexOf(u':');
    if (colon <= 0) {
        return false;
    }
    const QString scheme = url.left(colon).toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"ftp" || scheme == u"file";
}

void ClipCapture::applyAddressFallbacks(Candidate& c, WindowHandle foreground, bool webTabInFront)
{
    // Whatever a browser answered, only a web address becomes the clip's.
    const QString browserUrl = IsWebAddress(FLookup.BrowserURL) ? FLookup.BrowserURL : QString();
    const QString ieTitle = FLookup.IEWindowTitle;
    if (c.url.isEmpty() && !ieTitle.isEmpty() && c.window.contains(ieTitle)) {
        c.url = browserUrl;
    }
    if (c.window.contains(QStringLiteral("Netscape"))) {
        c.url = browserUrl;
    } else if (WindowLookup::IsOperaProgram(FLookup.ExePathOfWindow(foreground))) {
        c.url = browserUrl;
    }
    const QString& altIE = FSettings().FAltIE;
    if (c.url.isEmpty() && !altIE.isEmpty() && c.window.contains(altIE)) {
        c.url = browserUrl;
    }
    if (c.url.isEmpty() && webTabInFront && IsWebAddress(FView.browserLocation())) {
        c.url = FView.browserLocation();
    }
}

// Reads stop as soon as the copy is certain to fail the size test: a text's stored rich text takes at
// least a byte for each byte of its UTF-8 form, and a decoded picture at most six times the bytes of
// its stored bitmap (16 bytes a pixel against 3).
ClipboardReadLimits ClipCapture::readLimits() const
{
    const AppSettings& s = FSettings();
    ClipboardReadLimits limits;
    limits.textBytes = s.FIgnoreText ? std::min<qint64>(std::max(s.FTextSize, 0), kLargestClip) : kLargestClip;
    limits.dataBytes = kLargestClip;
    limits.imageBytes = std::min(userPictureLimit(s), kLargestPicture);
    return limits;
}

// A copy past a limit the user set is dropped without a word, as the size test drops it; one past what
// the program can keep at all is told.
void ClipCapture::tellTooLarge(bool limitOn)
{
    tellTooLarge(FPlatform.clipboard.lastReadFailure(), limitOn);
}

void ClipCapture::tellTooLarge(const ClipboardReadFailure& failure, bool limitOn)
{
    if (failure.error != ClipboardReadError::TooLarge || limitOn) {
        return;
    }
    const QSize size = failure.imageSize;
    FView.setStatusText(
        size.isValid() ? QStringLiteral("Not captured, too large: Image %1 x %2").arg(size.width()).arg(size.height())
                       : QStringLiteral("Not captured, too large"));
}

bool ClipCapture::isDuplicate(const QString& remembered)
{
    const QString text = EditCache.Text();
    if (text == LastClipText) {
        EditCache.SetText(remembered);
        return true;
    }
    if (FPassText) {
        *FPassText = PassText{LastClipText, text, true, false};
    }
    LastClipText = text;
    return false;
}

// Reads the best format's data; false when nothing is to be stored. The conversion buffers are
// filled later, when the copy's turn comes (takeContent).
bool ClipCapture::readContent(ReadCopy& copy, bool& forwarded)
{
    Clipboard& clipboard = FPlatform.clipboard;
    const AppSettings& s = FSettings();
    // Files offered as a file list are what was copied, whatever comes with them: file managers
    // offer the paths as text too.
    if (clipboard.isFormatAvailable(CF_HDROP)) {
        return !s.FIgnoreHDROPS && readFileList(copy, forwarded);
    }

    const bool hasRtf = clipboard.isFormatAvailable(FRtfFormat);
    const bool hasUnicode = clipboard.isFormatAvailable(CF_UNICODETEXT);
    const bool hasText = hasUnicode || clipboard.isFormatAvailable(CF_TEXT);

    if (hasRtf) {
        const auto rtf = clipboard.data(FRtfFormat);
        if (!rtf) {
            tellTooLarge(false);
        }
        const auto unicode = rtf && hasUnicode ? clipboard.text() : std::nullopt;
        forward(forwarded);
        // Text that is offered but cannot be had leaves the rich text without its name: nothing is stored.
        if (!rtf || (hasUnicode && !unicode)) {
            if (rtf) {
                tellTooLarge(s.FIgnoreText);
            }
            return false;
        }
        copy.kind = ReadCopy::Kind::RichText;
        copy.rtf = *rtf;
        copy.hasText = unicode.has_value();
        copy.text = unicode.value_or(QString());
        if (!unicode) {
            // The picture is taken when the rich text's plain text is no duplicate.
            copy.picture = readPicture(forwarded);
        }
        return true;
    }
    if (hasText) {
        const auto unicode = clipboard.text();
        forward(forwarded);
        if (!unicode) {
            tellTooLarge(s.FIgnoreText);
            return false;
        }
        copy.kind = ReadCopy::Kind::Text;
        copy.text = *unicode;
        return true;
    }
    if (clipboard.isFormatAvailable(CF_BITMAP) || clipboard.isFormatAvailable(CF_METAFILEPICT) ||
        clipboard.isFormatAvailable(CF_ENHMETAFILE)) {
        copy.kind = ReadCopy::Kind::Picture;
        copy.picture = readPicture(forwarded);
        return true;
    }
    return false;
}

ClipCapture::PictureRead ClipCapture::readPicture(bool& forwarded)
{
    Clipboard& clipboard = FPlatform.clipboard;
    PictureRead read;
    if (clipboard.isFormatAvailable(CF_BITMAP)) {
        const auto image = clipboard.image();
        forward(forwarded);
        read.offered = true;
        if (!image || image->isNull()) {
            read.failure = clipboard.lastReadFailure();
            // Past the program's own bound rather than the user's: told.
            read.limitOn = userPictureLimit(FSettings()) <= kLargestPicture;
            return read;
        }
        // Its stored form is made once the clipboard is closed: off the window's thread when it is big.
        read.bitmap = std::move(*image);
        read.type = ClipType::Bitmap;
    } else if (clipboard.isFormatAvailable(CF_METAFILEPICT) || clipboard.isFormatAvailable(CF_ENHMETAFILE)) {
        auto bytes = clipboard.data(CF_ENHMETAFILE);
        if (!bytes) {
            bytes = clipboard.data(CF_METAFILEPICT);
        }
        forward(forwarded);
        read.offered = true;
        if (!bytes) {
            read.failure = clipboard.lastReadFailure();
            return read;
        }
        read.picture = ClipPicture::fromMetafile(*bytes);
        read.type = ClipType::Metafile;
    }
    return read;
}

bool ClipCapture::takePicture(Candidate& c, PictureRead& read)
{
    if (!read.offered) {
        return false;
    }
    if (!read.bitmap.isNull()) {
        read.picture = ClipPicture::forStoring(std::move(read.bitmap));
    }
    if (!read.picture) {
        tellTooLarge(read.failure, read.limitOn);
        return false;
    }
    ImageCache = std::move(*read.picture);
    c.type = read.type;
    c.kind = ClipKind::Image;
    c.size = QString::number(ImageCache.SaveToStream().size());
    c.name = ImageCache.Name();
    return true;
}

bool ClipCapture::takeContent(ReadCopy& copy)
{
    Candidate& c = copy.c;
    switch (copy.kind) {
    case ReadCopy::Kind::RichText: {
        const QString remembered = EditCache.Text();
        EditCache.SetPlainText(false);
        EditCache.Clear();
        if (copy.decoded) {
            EditCache.TakeContent(*copy.decoded);
            copy.decoded.reset();
        } else {
            EditCache.PasteFromClipboard(RichTextPayload{copy.rtf, copy.text});
        }
        if (isDuplicate(remembered)) {
            return false;
        }
        if (!copy.hasText) {
            return takePicture(c, copy.picture);
        }
        c.type = ClipType::Rtf;
        c.kind = ClipKind::Rtf;
        c.text = EditCache.Text();
        // Line ends as the rich edit gives them, as in a text clip's name; a CR LF counts as two.
        c.name = RichText::withCrLf(QStringView(copy.text).left(201)).left(200);
        c.size = QString::number(FStore.EditCacheSize());
        return true;
    }
    case ReadCopy::Kind::Text: {
        const AppSettings& s = FSettings();
        EditCache.SetPlainText(false);
        EditCache.SetFont(s.FDefFont, s.FDefSize, QColor(Qt::black));
        const QString remembered = EditCache.Text();
        EditCache.SetText(copy.text);
        if (isDuplicate(remembered)) {
            return false;
        }
        c.type = ClipType::Text;
        c.kind = ClipKind::Text;
        c.text = EditCache.Text();
        c.name = c.text.left(200);
        c.size = QString::number(FStore.EditCacheSize());
        return true;
    }
    case ReadCopy::Kind::FileList: {
        const QString remembered = EditCache.Text();
        EditCache.SetText(copy.text);
        if (isDuplicate(remembered)) {
            return false;
        }
        c.type = ClipType::DropFiles;
        c.kind = ClipKind::DropFiles;
        c.text = EditCache.Text();
        c.name = PrintableName(c.text);
        c.size = QString::number(FStore.EditCacheSize());
        return true;
    }
    case ReadCopy::Kind::Picture:
        return takePicture(c, copy.picture);
    }
    return false;
}

bool ClipCapture::readFileList(ReadCopy& copy, bool& forwarded)
{
    const auto files = FPlatform.clipboard.fileNames();
    forward(forwarded);
    if (!files) {
        tellTooLarge(false);
        return false;
    }
    QString joined;
    int leftOut = 0;
    for (const QString& file : *files) {
        // A name that one line of the clip cannot hold as it is would come back as another file.
        if (!DropFiles::isPlainPath(file)) {
            ++leftOut;
            continue;
        }
        joined += file + QStringLiteral("\r\n"); // whole paths, however long
    }
    if (leftOut > 0) {
        // Short enough for the panel: the clip itself shows which names it kept.
        FView.setStatusText(leftOut == 1 ? QStringLiteral("1 file name not captured")
                                         : QStringLiteral("%1 file names not captured").arg(leftOut));
    }
    if (joined.isEmpty()) {
        return false;
    }
    copy.kind = ReadCopy::Kind::FileList;
    copy.text = joined;
    return true;
}

QString ClipCapture::PrintableName(const QString& text, int length)
{
    QString name = text.left(length);
    for (QChar& ch : name) {
        if (ch.unicode() < 32 || ch.unicode() > 126) {
            ch = u' ';
        }
    }
    return name;
}
