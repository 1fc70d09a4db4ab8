#pragma once
// One clipboard change, one pass: decide, read the best format, drop duplicates and oversized
// clips, run the rules and store the clip.

#include "Clipboard.h"
#include "WindowHandle.h"

#include <QString>
#include <functional>

struct AppSettings;
struct Platform;
class ClipPicture;
class ClipStore;
class RichEditBuffer;
class RulesEngine;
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
    // timer and clear the one-pass flags; they are raised on to the caller.
    void CapturePass();

    QString LastClipText;
    int FCopyCount = 0;
    WindowHandle NextClipViewer = 0;

    // The HTML fragment and the "SourceURL:" address of an "HTML Format" block (UTF-8, byte offsets).
    // The address is read from the block's header only and kept only when it is a web address.
    static void ReadHtmlFormat(const QByteArray& block, QString& notes, QString& url);
    // http, https, ftp and file addresses: the only kinds a clip takes from another program.
    static bool IsWebAddress(const QString& url);
    // The first 200 characters with every character outside 32..126 made a blank.
    static QString PrintableName(const QString& text, int length = 200);

private:
    struct Candidate;
    // What the duplicate test of one pass made the last text, until the pass has stored or dropped it.
    struct PassText
    {
        QString before;
        QString set;
        bool changed = false;
        bool settled = false;
    };
    void runPass(WindowHandle foreground, bool& forwarded);
    void forward(bool& forwarded);
    void applyAddressFallbacks(Candidate& c, WindowHandle foreground, bool webTab);
    bool readContent(Candidate& c, bool& forwarded);
    bool readFileList(Candidate& c, bool& forwarded);
    bool isDuplicate(const QString& remembered);
    ClipboardReadLimits readLimits() const;
    void tellTooLarge(bool limitOn);
    void ChangeChain(WindowHandle removed, WindowHandle next);

    Platform& FPlatform;
    CaptureView& FView;
    CaptureFlags& FFlags;
    WindowLookup& FLookup;
    RulesEngine& FRules;
    ClipStore& FStore;
    RichEditBuffer& EditCache;
    ClipPicture& ImageCache;
    TSendKeys& FSendKeys;
    std::function<const AppSettings&()> FSettings;
    bool FClipListenerMode = true;
    ClipboardFormat FRtfFormat = 0;
    ClipboardFormat FHtmlFormat = 0;
    PassText* FPassText = nullptr;
};
