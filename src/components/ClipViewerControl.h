#pragma once
// The clip viewer (tc1): the Clip tab with the editor or the picture, the Comments tab and the Web
// Browser tab when there is a browser.

#include "components/CommentsMemo.h"
#include "components/EmbeddedBrowser.h"
#include "engine/views/ClipEditorView.h"
#include "engine/views/ClipViewerView.h"
#include "richtext/ClipPicture.h"
#include "richtext/RtfReader.h"

#include <QTabWidget>
#include <functional>
#include <memory>
#include <mutex>

struct AppSettings;
class ClipPictureView;
class ClipTextEdit;
class ClipVault;
class EditToolBar;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QTextDocument;
class RichEditBuffer;
class WebBrowserTab;

// Where a picture goes in the scroll box in the fitting mode: the box's outer size less 10 pixels
// bounds it, scaled down in steps of one percent (never below 1 %), centred in the box less 5.
QRect FitPicture(QSize picture, QSize box);

class ClipViewerControl : public QTabWidget, public ClipViewerView, public ClipEditorView
{
    Q_OBJECT
public:
    explicit ClipViewerControl(QWidget* parent = nullptr);
    ~ClipViewerControl() override;

    // The running program the viewer's handlers act on; until then they do nothing.
    void attach(ClipVault* vault);
    // ViewerPop, the pop-up of the editor and the picture; owned by the caller.
    void setPopupMenu(QMenu* menu);

    // The browser engine the Web Browser tab is made with; without one the tab goes.
    static void setBrowserFactory(EmbeddedBrowser::Factory factory);

    bool CreateWebBrowser() override;
    void clearAddressList() override;
    bool webTabShown() const override;
    QString browserLocation() const override;
    void setEditorsReadOnly(bool readOnly) override;

    int tabIndex() const override { return currentIndex(); }
    void setTabIndex(int index) override;
    ClipPane clipPane() const override { return FPane; }
    void setClipPane(ClipPane pane) override;
    void loadEditor(const QByteArray& content) override;
    bool loadEditorLater(const QByteArray& content, std::function<void()> shown) override;
    bool readEditorLater(ContentReader read, std::function<void()> shown) override;
    bool editorShowsPart() const override { return FShowsPart; }
    void clearEditor() override;
    void loadPicture(const ClipPicture& picture) override;
    void FitImageToView() override;
    QString commentsText() override;
    void setCommentsText(const QString& text) override;
    void setCommentsLater(std::function<QString()> read) override;
    bool commentsFilled() const override;
    QString commentsTextFor(const QString& text) const override;
    bool commentsChanged() const override;
    void setCommentsUnchanged() override;
    bool editorHasFocus() const override;
    RichTextPayload editorSelection() const override;
    QImage pictureImage() const override;
    void focusEditorSelectAll() override;
    ClipEditorView& editor() override { return *this; }

    // The editor as the engine's editor commands see it.
    QTextDocument& editorDocument() override;
    QTextCursor editorCursor() const override;
    void setEditorCursor(const QTextCursor& cursor) override;
    bool imageViewShown() const override { return FPane == ClipPane::Picture; }
    bool editorVisible() const override;
    void showEditor() override;
    void applyWordWrap(bool on) override { setWordWrap(on); }
    void setHandCursor(bool on) override;
    QByteArray editorContent() const override;
    QString editorText() const override;
    QByteArray pictureContent() const override;
    void browserNavigate(const QString& address) override;
    void LoadHTMLIntoBrowser(const QByteArray& html) override;
    void browserCopy() override;
    // The Web Browser tab's page; null without a browser.
    WebBrowserTab* webTab() const { return FWebTab; }

    void applySettings(const AppSettings& settings);
    // Re-fits the shown picture and repaints the editor.
    void RePosition();
    void tc1Change();
    void memoCommentsExit();

    // What Save As writes: the pane on view and its content.
    bool editViewVisible() const;
    bool imageViewVisible() const;
    const QTextDocument& editorDocument() const;
    const ClipPicture& shownPicture() const { return FPicture; }
    // The picture sizing mode ("ImageScale"): 0 own size, 1 fitted, 2 stretched.
    int imageScale() const { return FImageScale; }

    // Clips this big are read off the GUI thread.
    static constexpr qsizetype kReadLaterBytes = 256 * 1024;
    // A table is shown as pieces of about this many cells: Qt lays a table out in one go, a document
    // of several a piece at a time between events.
    static constexpr int kTableCellsPerPiece = 400;
    // What the editor takes of a clip: Qt lays a longer text, or a longer line, out too slowly to
    // edit it (a key in a line of 500,000 characters takes a third of a second). A clip with more is
    // shown in part, read-only.
    static constexpr RtfReader::ReadLimit kEditLimit{8'000'000, 100'000};

    ClipTextEdit* EditView = nullptr;
    EditToolBar* EditBar = nullptr;
    QScrollArea* ImageView = nullptr;
    ClipPictureView* ImageViewer = nullptr;
    CommentsMemo* memoComments = nullptr;
    // Over the editor while it shows a clip in part.
    QLabel* PartNote = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setWordWrap(bool on);
    void setImageScale(int tag);
    void placePicture();
    void showPopup(QWidget* source, const QPoint& position);
    void cancelLoad();
    void loadedLater(const std::shared_ptr<RichEditBuffer>& buffer,
                     bool part,
                     int generation,
                     const std::function<void()>& shown);
    void setShowsPart(bool part);
    void applyReadOnly();
    // Puts the notes of setCommentsLater into the memo when they are still to come.
    void fillComments();

    // Where a clip read off the GUI thread goes; no viewer once it is gone.
    struct LoadTarget
    {
        std::mutex mutex;
        ClipViewerControl* viewer = nullptr;
    };

    static inline EmbeddedBrowser::Factory FBrowserFactory;

    ClipVault* FVault = nullptr;
    QMenu* ViewerPop = nullptr;
    WebBrowserTab* FWebTab = nullptr;
    QStackedWidget* FClipPanes = nullptr;
    QWidget* FPictureHost = nullptr;
    std::shared_ptr<RichEditBuffer> FEditBuffer;
    const std::shared_ptr<LoadTarget> FLoadTarget = std::make_shared<LoadTarget>();
    // Each load has its number: a clip read off the GUI thread is shown only when no other load came since.
    int FLoadGeneration = 0;
    bool FLoading = false;
    // The editor is read-only while a clip is read, while it shows a clip in part, and while the
    // program asks for it (FReadOnly).
    bool FReadOnly = false;
    bool FShowsPart = false;
    // memoComments changed since setCommentsText (or setCommentsUnchanged).
    bool FCommentsChanged = false;
    bool FSettingComments = false;
    // What reads the comments still to be put into the memo; null once it holds them.
    std::function<QString()> FCommentsReader;
    ClipPicture FPicture;
    ClipPane FPane = ClipPane::Editor;
    int FImageScale = 0;
};
