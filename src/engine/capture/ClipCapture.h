#pragma once
// One clipboard change, one pass: decide, read the best format, drop duplicates and oversized
// clips, run the rules and store the clip.

#include "engine/capture/RulesEngine.h"
#include "platform/Clipboard.h"
#include "platform/WindowHandle.h"
#include "richtext/ClipPicture.h"

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

struct AppSettings;
struct Platform;
class ClipStore;
class ClipStoreOperations;
class RichEditBuffer;
class TSendKeys;
class WindowLookup;

// The flags that live for exactly one capture pass.
struct CaptureFlags
{
    bool IgnoreClipChange = false; // the next change is the program's own
    bool ForceCapture = false;     // capture even with the main window in front
};

// What a pass needs of the main window.
class CaptureView
{
public:
    virtual ~CaptureView() = default;
    virtual bool isMainWindow(WindowHandle window) const = 0;
    virtual bool webTabShown() const = 0;
    virtual QString browserLocation() const = 0;
    virtual bool captureOn() const = 0;
    virtual bool rulesEnabled() const = 0;
    virtual QString defaultCategory() const = 0;
    virtual void stopTimer() = 0;
    virtual void startTimer() = 0;
    virtual void resetLastShownIndex() = 0;
    virtual void pumpMessages() = 0;
    virtual bool MakeWindowActive(WindowHandle window) = 0;
    // Status bar panel 1: a passing status text.
    virtual void setStatusText(const QString& text) = 0;
};

class ClipCapture
{
public:
    ClipCapture(Platform& platform,
                CaptureView& view,
                CaptureFlags& flags,
                WindowLookup& lookup,
                RulesEngine& rules,
                ClipStore& store,
                ClipStoreOperations& storeOps,
                RichEditBuffer& editCache,
                ClipPicture& imageCache,
                TSendKeys& sendKeys,
                std::function<const AppSettings&()> settings);
    // Stops listening, so that no notification reaches a pass that no longer exists.
    ~ClipCapture();

    // Listener mode when the clipboard tells of its changes, else the viewer chain.
    void StartNotification();
    bool ClipListenerMode() const { return FClipListenerMode; }
    void ReconnectToClipboardChain();

    // One clipboard change. Errors after the decision end the pass early but still restart the
    // timer and clear the one-pass flags; they are raised on to the caller. A rich text of this many
    // bytes or more is made a document off the window's thread, and the copies after it wait for it;
    // an "HTML Format" block this big is made the clip's notes there too.
    void CapturePass();
    static constexpr qsizetype DecodeLaterBytes = 64 * 1024;
    // A bitmap this big (a thousand pixels square) gets its stored form off the window's thread.
    static constexpr qsizetype DecodeLaterPictureBytes = 4 * 1024 * 1024;
    // Copies read and not yet tested and stored.
    int waitingCopies() const { return int(FWaiting.size()); }

    QString LastClipText;
    int FCopyCount = 0;
    WindowHandle NextClipViewer = 0;

    // The HTML fragment and the "SourceURL:" address of an "HTML Format" block (UTF-8, byte offsets).
    // The address is read from the block's header only and kept only when it is a web address.
    static void ReadHtmlFormat(const QByteArray& block, QString& notes, QString& url);
    // Its two halves: the fragment as the notes, and the address (url is left as it is without one).
    static QString HtmlFragment(const QByteArray& block);
    static void ReadHtmlSource(const QByteArray& block, QString& url);
    // http, https, ftp and file addresses: the only kinds a clip takes from another program.
    static bool IsWebAddress(const QString& url);
    // The first 200 characters with every character outside 32..126 made a blank.
    static QString PrintableName(const QString& text, int length = 200);

private:
    struct Candidate
    {
        QString name;
        QString size;
        QString window;
        QString type;
        QString url;
        QString notes;
        ClipKind kind = ClipKind::Text;
        QString text;
    };
    // A picture as read from the clipboard, before it goes into ImageCache.
    struct PictureRead
    {
        bool offered = false;
        std::optional<ClipPicture> picture;
        QImage bitmap; // a bitmap read, whose stored form is still to be made
        QString type;
        ClipboardReadFailure failure; // why there is none
        bool limitOn = false;         // a failure past the user's own limit is not told
    };
    // What a pass read of one copy while the clipboard held it; its conversion, duplicate test,
    // rules and storing follow in the copies' order.
    struct ReadCopy
    {
        enum class Kind
        {
            FileList,
            RichText,
            Text,
            Picture,
        };
        Candidate c;
        Kind kind = Kind::Text;
        QString text; // the file names joined, the text, or the rich text's plain text
        QByteArray rtf;
        bool hasText = false; // rich text with text beside it
        QByteArray html;      // a big "HTML Format" block whose fragment is still to become c.notes
        PictureRead picture;
        // A copy whose document, picture or notes are made off the window's thread: true until they are.
        bool decoding = false;
        std::shared_ptr<RichEditBuffer> decoded;
    };
    // Where a document made off the window's thread goes; none once the capture is gone.
    struct DecodeTarget
    {
        std::mutex mutex;
        ClipCapture* capture = nullptr;
    };
    // What the duplicate test of one pass made the last text, until the pass has stored or dropped it.
    struct PassText
    {
        QString before;
        QString set;
        bool changed = false;
        bool settled = false;
    };
    bool readPass(ReadCopy& copy, WindowHandle foreground, bool& forwarded);
    void forward(bool& forwarded);
    void applyAddressFallbacks(Candidate& c, WindowHandle foreground, bool webTab);
    bool readContent(ReadCopy& copy, bool& forwarded);
    bool readFileList(ReadCopy& copy, bool& forwarded);
    PictureRead readPicture(bool& forwarded);
    // The rest of a pass, in the copies' order: the conversion buffers filled, the duplicate test,
    // name, size, rules and storing.
    void takeCopy(ReadCopy& copy);
    bool takeContent(ReadCopy& copy);
    bool takePicture(Candidate& c, PictureRead& read);
    // Makes off the window's thread what the copy needs: its document (with document), a big
    // picture's stored form, a big HTML block's notes.
    void decodeOffThread(const std::shared_ptr<ReadCopy>& copy, bool document);
    // Takes the copies waiting, oldest first, up to the first still being made ready.
    void takeWaiting();
    bool isDuplicate(const QString& remembered);
    ClipboardReadLimits readLimits() const;
    void tellTooLarge(bool limitOn);
    void tellTooLarge(const ClipboardReadFailure& failure, bool limitOn);
    void ChangeChain(WindowHandle removed, WindowHandle next);

    Platform& FPlatform;
    CaptureView& FView;
    CaptureFlags& FFlags;
    WindowLookup& FLookup;
    RulesEngine& FRules;
    ClipStore& FStore;
    ClipStoreOperations& FStoreOps;
    RichEditBuffer& EditCache;
    ClipPicture& ImageCache;
    TSendKeys& FSendKeys;
    std::function<const AppSettings&()> FSettings;
    bool FClipListenerMode = true;
    ClipboardFormat FRtfFormat = 0;
    ClipboardFormat FHtmlFormat = 0;
    PassText* FPassText = nullptr;
    std::deque<std::shared_ptr<ReadCopy>> FWaiting;
    bool FTakingWaiting = false;
    const std::shared_ptr<DecodeTarget> FDecodeTarget;
    QObject FContext; // what the window's thread runs the rest of a pass on
};
