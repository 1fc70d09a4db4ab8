#pragma once
// Copy back: a stored clip goes onto the clipboard in its own format, and with GlimoPaste on it is
// pasted into the window the user last worked in. Also the GlimoPaste switch, the tracking of that
// window and the activation of a window that the other commands use.

#include "engine/store/ClipContentReader.h"
#include "platform/Clipboard.h"
#include "platform/WindowHandle.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>

class ClipDatabase;
class ClipPicture;
class RichEditBuffer;
struct RichTextPayload;
class TSendKeys;
class Windows;

// What copy back needs of the main window. TfrmMain implements it.
class CopyBackView
{
public:
    virtual ~CopyBackView() = default;

    // The main window itself (its own dialogs are the platform's own windows).
    virtual bool isMainWindow(WindowHandle window) const = 0;
    // The editor and the comments memo, read-only while keys are sent so a stray Ctrl+V changes nothing.
    virtual void setEditorsReadOnly(bool readOnly) = 0;
    virtual void unregisterPastePickerHotkey() = 0;
    // Registers it again when the setting "PastePicker" is "1".
    virtual void RegisterPastePickerHotkey() = 0;
    // The GlimoPaste switch (setting it stores it; the menu check marks follow).
    virtual bool glimoPasteChecked() const = 0;
    virtual void setGlimoPasteChecked(bool checked) = 0;
    // Status bar panel 1.
    virtual QString statusText() const = 0;
    virtual void setStatusText(const QString& text) = 0;
};

class CopyBack
{
public:
    // ignoreClipChange is the main window's own-change flag; the capture pass clears it.
    // editCache and imageCache are the main window's hidden conversion controls.
    CopyBack(ClipDatabase& database,
             Clipboard& clipboard,
             Windows& windows,
             TSendKeys& sendKeys,
             RichEditBuffer& editCache,
             ClipPicture& imageCache,
             CopyBackView& view,
             bool& ignoreClipChange);

    // Puts the clip on the clipboard; with GlimoPaste switched on (and allowed) pastes it into
    // GlimoPasteTarget. True when the clipboard was written.
    bool CopyClipToClipboard(qint64 id, bool allowGlimoPaste = true);
    // The clip list's form: the ROWID as decimal text.
    bool CopyClipToClipboard(const QString& id, bool allowGlimoPaste = true);

    // The whole block as the only content of the clipboard, in that format.
    bool PutStreamOnClipboard(ClipboardFormat format, const QByteArray& stream);
    // The names as CF_HDROP; an empty list does nothing.
    bool PutFileListOnClipboard(const QStringList& names);
    // The viewer's copies: a selection of the editor as rich text with its plain text, a picture.
    bool PutRichTextOnClipboard(const RichTextPayload& payload);
    bool PutImageOnClipboard(const QImage& image);

    // A minimised window is restored and not activated; any other comes to the front. caret, when
    // given, receives the caret of the window in front when the system can tell it. True when the
    // window is in front afterwards.
    bool MakeWindowActive(WindowHandle window, QPoint* caret = nullptr);

    // The Tools and tray menu items "GlimoPaste On".
    void mnuGlimoPasteClick();
    // The GlimoPaste half of the 500 ms tick, for a foreground window that is not the main window.
    void TrackGlimoPasteTarget(WindowHandle foreground);

    // The last foreground window of another program; 0 at start.
    WindowHandle GlimoPasteTarget = 0;

private:
    bool writeClipboard(const ClipboardContent& content);
    bool copyPicture(const QString& type, const QByteArray& stream);
    bool copyTextOrFiles(const QString& type, const QByteArray& stream);
    // The lines of a file-list clip that name a file as they are; the others are left out and told.
    QStringList plainPaths(const QStringList& lines);
    void glimoPaste();
    bool isOwnTarget(WindowHandle window) const;

    ClipContentReader FClips;
    Clipboard& FClipboard;
    Windows& FWindows;
    TSendKeys& FSendKeys;
    RichEditBuffer& FEditCache;
    ClipPicture& FImageCache;
    CopyBackView& FView;
    bool& FIgnoreClipChange;
};
