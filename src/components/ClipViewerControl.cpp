#include "components/ClipViewerControl.h"

#include "components/ClipPictureView.h"
#include "components/ClipTextEdit.h"
#include "components/ClipboardPaste.h"
#include "components/CommentsMemo.h"
#include "components/EditToolBar.h"
#include "components/LookUpComboBox.h"
#include "components/WebBrowserTab.h"
#include "engine/ClipVault.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/store/AppSettings.h"
#include "platform/Platform.h"
#include "richtext/RichEditBuffer.h"
#include "richtext/RichTextResources.h"
#include "richtext/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

QRect FitPicture(QSize picture, QSize box)
{
    const qint64 pw = picture.width();
    const qint64 ph = picture.height();
    qint64 w = pw;
    qint64 h = ph;
    for (int scale = 100; (h > box.height() - 10 || w > box.width() - 10) && scale >= 1; --scale) {
        w = pw * scale / 100;
        h = ph * scale / 100;
    }
    const int left = int((box.width() - 5 - w) / 2);
    const int top = int((box.height() - 5 - h) / 2);
    return QRect(left, top, int(w), int(h));
}

namespace {

// The host of the picture inside the scroll box: in the stretching mode the picture fills it.
class PictureHost : public QWidget
{
public:
    PictureHost(ClipViewerControl& viewer)
        : FViewer(viewer)
    {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (FViewer.imageScale() != 0) {
            FViewer.FitImageToView();
        }
    }

private:
    ClipViewerControl& FViewer;
};

// Lays a big document out in slices between events. Qt's own lazy layout takes up to 200,000
// characters a step (near a tenth of a second of formatted text), so its steps are held back
// meanwhile; the document ends laid out as Qt lays it out. A slice ends after so many characters or
// so much time, whichever comes first: a character of a table costs several of prose. Qt lays out
// some 2,000 pixels of height at the least (and a table piece whole), so a slice goes in small steps.
class SlicedLayout : public QObject
{
public:
    static constexpr int kSlice = 20000; // characters: a document this long is laid out in slices
    static constexpr int kStep = 2000;   // characters
    static constexpr int kSliceMs = 20;

    explicit SlicedLayout(QTextDocument& document)
        : QObject(&document)
        , FDocument(document)
        , FLayout(document.documentLayout())
    {
        setObjectName(QStringLiteral("SlicedLayout"));
        FLayout->installEventFilter(this);
        FTimer.setInterval(0);
        connect(&FTimer, &QTimer::timeout, this, &SlicedLayout::step);
        FTimer.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return watched == FLayout && event->type() == QEvent::Timer;
    }

private:
    void step()
    {
        if (FDocument.pageSize() != FPageSize) {
            // A new width (the editor resized, word wrap switched) lays the document out again from its start.
            FPageSize = FDocument.pageSize();
            FPosition = 0;
        }
        const QDeadlineTimer deadline(kSliceMs);
        const int end = FPosition + kSlice;
        while (!deadline.hasExpired() && FPosition < end) {
            FPosition += kStep;
            if (FPosition >= FDocument.characterCount()) {
                FTimer.stop();
                FLayout->removeEventFilter(this);
                FLayout->blockBoundingRect(FDocument.lastBlock());
                deleteLater();
                return;
            }
            FLayout->blockBoundingRect(FDocument.findBlock(FPosition)); // lays out as far as that block
        }
    }

    QTextDocument& FDocument;
    QAbstractTextDocumentLayout* const FLayout;
    QTimer FTimer;
    int FPosition = 0;
    QSizeF FPageSize = FDocument.pageSize();
};

} // namespace

ClipViewerControl::ClipViewerControl(QWidget* parent)
    : QTabWidget(parent)
    , FEditBuffer(std::make_shared<RichEditBuffer>())
{
    FLoadTarget->viewer = this;
    setObjectName(QStringLiteral("tc1"));
    auto* clipTab = new QWidget;
    auto* clipLayout = new QVBoxLayout(clipTab);
    clipLayout->setContentsMargins(0, 0, 0, 0);
    FClipPanes = new QStackedWidget(clipTab);
    clipLayout->addWidget(FClipPanes);
    // The editor's page: the edit bar over the editor, on view together.
    auto* editorPage = new QWidget;
    auto* editorLayout = new QVBoxLayout(editorPage);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(0);
    EditView = new ClipTextEdit;
    EditView->setContextMenuPolicy(Qt::CustomContextMenu);
    FEditBuffer->SetPlainText(false);
    EditView->setDocument(&FEditBuffer->document());
    EditBar = new EditToolBar(*EditView);
    PartNote =
        new QLabel(QStringLiteral("This clip is too large to edit: only its first part is shown, and it cannot be "
                                  "changed here. Copy, Save As, Print and Merge use the whole clip."));
    PartNote->setObjectName(QStringLiteral("PartNote"));
    PartNote->setWordWrap(true);
    PartNote->setMargin(4);
    PartNote->setAutoFillBackground(true);
    PartNote->setBackgroundRole(QPalette::ToolTipBase);
    PartNote->setForegroundRole(QPalette::ToolTipText);
    PartNote->hide();
    editorLayout->addWidget(EditBar);
    editorLayout->addWidget(PartNote);
    editorLayout->addWidget(EditView);
    connect(EditView, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // The spell checker's suggestions for the word there come first.
        const std::unique_ptr<QMenu> menu(EditView->createPopupMenu(position));
        menu->exec(EditView->viewport()->mapToGlobal(position));
    });
    ImageView = new QScrollArea;
    ImageView->setObjectName(QStringLiteral("ImageView"));
    FPictureHost = new PictureHost(*this);
    ImageViewer = new ClipPictureView(FPictureHost);
    ImageViewer->setObjectName(QStringLiteral("ImageViewer"));
    ImageView->setWidget(FPictureHost);
    for (QWidget* w : {static_cast<QWidget*>(ImageView), FPictureHost, static_cast<QWidget*>(ImageViewer)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& position) { showPopup(w, position); });
    }
    FClipPanes->addWidget(editorPage);
    FClipPanes->addWidget(ImageView);
    addTab(clipTab, QStringLiteral("Clip"));
    memoComments = new CommentsMemo;
    memoComments->setObjectName(QStringLiteral("memoComments"));
    memoComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoComments->installEventFilter(this);
    // Any change but setCommentsText's, however it comes (typed, pasted, set from outside).
    connect(memoComments->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!FSettingComments) {
            FCommentsChanged = true;
        }
    });
    addTab(memoComments, QStringLiteral("Comments"));
    addTab(new QWidget, QStringLiteral("Web Browser"));
    setImageScale(0);
    connect(this, &QTabWidget::currentChanged, this, &ClipViewerControl::tc1Change);
}

ClipViewerControl::~ClipViewerControl()
{
    {
        const std::lock_guard lock(FLoadTarget->mutex);
        FLoadTarget->viewer = nullptr;
    }
    // The editor lets go of the buffer's document before the buffer goes.
    EditView->setDocument(new QTextDocument(EditView));
}

void ClipViewerControl::setBrowserFactory(EmbeddedBrowser::Factory factory)
{
    FBrowserFactory = std::move(factory);
}

void ClipViewerControl::attach(ClipVault* vault)
{
    FVault = vault;
    if (vault) {
        Clipboard& clipboard = vault->platform().clipboard;
        EditView->setClipboardReader([&clipboard] { return ReadClipboardForPaste(clipboard); });
        EditView->setPrimarySelectionReader([&clipboard] { return ReadPrimarySelectionForPaste(clipboard); });
        memoComments->setReaders([&clipboard] { return ReadClipboardForPaste(clipboard); },
                                 [&clipboard] { return ReadPrimarySelectionForPaste(clipboard); });
        // A clip shown in part, all of that part selected: Ctrl+C copies the stored clip whole, as Copy does.
        EditView->setCopyHandler([this] {
            if (!FShowsPart || !FVault || !FVault->viewerOps().partSelectedWhole()) {
                return false;
            }
            FVault->viewerOps().mnuCopyClick();
            return true;
        });
    }
    if (FWebTab) {
        FWebTab->attach(vault);
    }
}

void ClipViewerControl::setPopupMenu(QMenu* menu)
{
    ViewerPop = menu;
    EditView->setPopupMenu(menu);
    if (FWebTab) {
        FWebTab->setPopupMenu(menu);
    }
}

bool ClipViewerControl::CreateWebBrowser()
{
    const QSignalBlocker quiet(this);
    if (FWebTab) {
        return true;
    }
    EmbeddedBrowser* browser = FBrowserFactory ? FBrowserFactory(nullptr) : nullptr;
    if (!browser) {
        // No browser engine, or it cannot start: the Web Browser tab goes.
        removeTab(ViewerTab::Web);
        return false;
    }
    FWebTab = new WebBrowserTab(browser);
    FWebTab->attach(FVault);
    FWebTab->setPopupMenu(ViewerPop);
    QWidget* placeholder = widget(ViewerTab::Web);
    removeTab(ViewerTab::Web);
    delete placeholder;
    insertTab(ViewerTab::Web, FWebTab, QStringLiteral("Web Browser"));
    return true;
}

void ClipViewerControl::clearAddressList()
{
    if (FWebTab) {
        FWebTab->cboURL->setItems({});
    }
}

bool ClipViewerControl::webTabShown() const
{
    return FWebTab && currentIndex() == ViewerTab::Web;
}

QString ClipViewerControl::browserLocation() const
{
    return FWebTab ? FWebTab->WebBrowser1->LocationURL() : QString();
}

void ClipViewerControl::browserNavigate(const QString& address)
{
    if (FWebTab) {
        FWebTab->Navigate(address);
    }
}

void ClipViewerControl::browserCopy()
{
    if (FWebTab) {
        FWebTab->WebBrowser1->CopySelection();
    }
}

void ClipViewerControl::LoadHTMLIntoBrowser(const QByteArray& html)
{
    if (FWebTab) {
        FWebTab->LoadHTML(html);
    }
}

QByteArray ClipViewerControl::editorContent() const
{
    return RtfWriter::write(*EditView->document());
}

QString ClipViewerControl::editorText() const
{
    QStringList lines;
    for (QTextBlock block = EditView->document()->begin(); block.isValid(); block = block.next()) {
        lines << block.text().replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    }
    return lines.join(QStringLiteral("\r\n"));
}

QByteArray ClipViewerControl::pictureContent() const
{
    return FPicture.SaveToStream();
}

void ClipViewerControl::setEditorsReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    applyReadOnly();
    memoComments->setReadOnly(readOnly);
}

void ClipViewerControl::applyReadOnly()
{
    EditView->setReadOnly(FReadOnly || FLoading || FShowsPart);
}

void ClipViewerControl::setShowsPart(bool part)
{
    FShowsPart = part;
    PartNote->setVisible(part);
    EditBar->setEnabled(!part);
    applyReadOnly();
}

void ClipViewerControl::setTabIndex(int index)
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

void ClipViewerControl::setClipPane(ClipPane pane)
{
    FPane = pane;
    FClipPanes->setCurrentIndex(pane == ClipPane::Editor ? 0 : 1);
}

void ClipViewerControl::loadEditor(const QByteArray& content)
{
    cancelLoad();
    // Read into a document of its own, then shown at once: the editor lays it out only once.
    auto buffer = std::make_shared<RichEditBuffer>();
    buffer->SetPlainText(false);
    const bool part = buffer->LoadPartFromStream(content, kEditLimit, kTableCellsPerPiece);
    buffer->document().setModified(false); // loading is no edit
    EditView->setDocument(&buffer->document());
    // A fresh caret at the start types and shows the first character's attributes (the one setDocument
    // leaves carries an empty format), and the edit bar follows it.
    EditView->setTextCursor(QTextCursor(&buffer->document()));
    FEditBuffer = std::move(buffer);
    setShowsPart(part);
    EditBar->EditViewSelectionChange();
}

bool ClipViewerControl::loadEditorLater(const QByteArray& content, std::function<void()> shown)
{
    if (content.size() < kReadLaterBytes) {
        loadEditor(content);
        return false;
    }
    return readEditorLater([content]() -> std::optional<QByteArray> { return content; }, std::move(shown));
}

bool ClipViewerControl::readEditorLater(ContentReader read, std::function<void()> shown)
{
    loadEditor(QByteArray());
    FLoading = true;
    applyReadOnly();
    const int generation = FLoadGeneration;
    QThread* const gui = thread();
    const std::shared_ptr<LoadTarget> target = FLoadTarget;
    QThreadPool::globalInstance()->start([target, read = std::move(read), generation, gui, shown = std::move(shown)] {
        // Reading touches no widget and no other document: the document moves to the GUI thread
        // before it is handed over.
        auto buffer = std::make_shared<RichEditBuffer>();
        buffer->SetPlainText(false);
        const std::optional<QByteArray> content = read();
        // What cannot be read is held read-only, like a clip shown in part, so nothing is written over it.
        const bool part = !content || buffer->LoadPartFromStream(*content, kEditLimit, kTableCellsPerPiece);
        // The document's layout is made here: its first pass over the document costs the window nothing.
        // Its timers then run where the document is: a document the viewer no longer takes ends here.
        buffer->document().documentLayout();
        const std::lock_guard lock(target->mutex);
        if (target->viewer) {
            buffer->document().moveToThread(gui);
            ClipViewerControl* viewer = target->viewer;
            QMetaObject::invokeMethod(
                viewer,
                // The window's thread holds the last reference: the document ends there.
                [viewer, buffer = std::move(buffer), part, generation, shown] {
                    viewer->loadedLater(buffer, part, generation, shown);
                },
                Qt::QueuedConnection);
        }
    });
    return true;
}

void ClipViewerControl::loadedLater(const std::shared_ptr<RichEditBuffer>& buffer,
                                    bool part,
                                    int generation,
                                    const std::function<void()>& shown)
{
    if (generation != FLoadGeneration) {
        return; // another clip or picture was shown meanwhile
    }
    FLoading = false;
    // A big document needs the scroll bar: on view before the document is set, so that Qt lays the
    // document out once at its width, not again when the bar comes.
    const bool big = buffer->document().characterCount() > SlicedLayout::kSlice;
    const bool barComes = big && EditView->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                          !EditView->verticalScrollBar()->isVisible();
    if (barComes) {
        EditView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    EditView->setDocument(&buffer->document());
    if (barComes) {
        EditView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    if (big) {
        new SlicedLayout(buffer->document());
    }
    EditView->setTextCursor(QTextCursor(&buffer->document()));
    FEditBuffer = buffer;
    setShowsPart(part);
    EditBar->EditViewSelectionChange();
    shown();
}

void ClipViewerControl::cancelLoad()
{
    ++FLoadGeneration;
    if (FLoading) {
        FLoading = false;
        applyReadOnly();
    }
}

void ClipViewerControl::clearEditor()
{
    loadEditor(QByteArray());
}

void ClipViewerControl::loadPicture(const ClipPicture& picture)
{
    cancelLoad();
    FPicture = picture;
    ImageViewer->setPicture(picture);
    placePicture();
}

void ClipViewerControl::placePicture()
{
    const QSize size = ImageViewer->pictureSize();
    if (!ImageViewer->canDraw() && FImageScale == 0) {
        // The note that says so fills the box.
        FPictureHost->resize(ImageView->viewport()->size());
        ImageViewer->setGeometry(FPictureHost->rect());
        return;
    }
    switch (FImageScale) {
    case 1:
        FitImageToView();
        break;
    case 2:
        ImageViewer->setGeometry(FPictureHost->rect());
        break;
    default:
        FPictureHost->resize(size);
        ImageViewer->setGeometry(QRect(QPoint(0, 0), size));
        break;
    }
}

void ClipViewerControl::FitImageToView()
{
    if (FImageScale == 2 || (FImageScale == 1 && !ImageViewer->canDraw())) {
        ImageViewer->setGeometry(FPictureHost->rect());
        return;
    }
    if (FImageScale != 1) {
        return;
    }
    ImageViewer->setGeometry(FitPicture(ImageViewer->pictureSize(), ImageView->size()));
}

QString ClipViewerControl::commentsText()
{
    fillComments();
    // The raw text keeps every character (non-breaking spaces too); only its line ends become LF.
    QString text = memoComments->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return text;
}

void ClipViewerControl::setCommentsText(const QString& text)
{
    FCommentsReader = nullptr;
    FSettingComments = true;
    memoComments->setPlainText(text);
    FSettingComments = false;
    FCommentsChanged = false;
}

void ClipViewerControl::setCommentsLater(std::function<QString()> read)
{
    FCommentsReader = std::move(read);
    if (memoComments->isVisible()) {
        fillComments();
    }
}

bool ClipViewerControl::commentsFilled() const
{
    return !FCommentsReader;
}

void ClipViewerControl::fillComments()
{
    if (FCommentsReader) {
        const std::function<QString()> read = std::exchange(FCommentsReader, nullptr);
        setCommentsText(read());
    }
}

QString ClipViewerControl::commentsTextFor(const QString& text) const
{
    // The memo starts a paragraph at each CR, LF, CR LF, paragraph separator and frame mark, and
    // commentsText gives LF for paragraphs and line separators; every other character stays.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue; // the LF ends the paragraph
        }
        const bool lineEnd = c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator ||
                             c == 0xFDD0 || c == 0xFDD1;
        out += lineEnd ? QChar(u'\n') : text[i];
    }
    return out;
}

bool ClipViewerControl::commentsChanged() const
{
    return FCommentsChanged && !FCommentsReader;
}

void ClipViewerControl::setCommentsUnchanged()
{
    FCommentsChanged = false;
}

bool ClipViewerControl::editorHasFocus() const
{
    return EditView->hasFocus();
}

RichTextPayload ClipViewerControl::editorSelection() const
{
    const QTextCursor cursor = EditView->textCursor();
    if (!cursor.hasSelection()) {
        return {};
    }
    QTextDocument copy;
    QTextCursor(&copy).insertFragment(cursor.selection());
    // The pictures of the selection come along under their names.
    const QTextDocument& source = *EditView->document();
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) {
                continue;
            }
            const QUrl name(format.toImageFormat().name());
            copy.addResource(QTextDocument::ImageResource, name, source.resource(QTextDocument::ImageResource, name));
            const QUrl metafile = RichTextResources::metafileName(name.toString());
            const QVariant bytes = source.resource(RichTextResources::MetafileResource, metafile);
            if (bytes.isValid()) {
                copy.addResource(RichTextResources::MetafileResource, metafile, bytes);
            }
        }
    }
    return RichTextPayload{RtfWriter::write(copy), RichText::plainText(copy)};
}

QImage ClipViewerControl::pictureImage() const
{
    return ImageViewer->image();
}

void ClipViewerControl::focusEditorSelectAll()
{
    EditView->setFocus();
    EditView->selectAll();
}

void ClipViewerControl::applySettings(const AppSettings& s)
{
    memoComments->setFont(QFont(s.FCommentFont, s.FCommentSize));
    setWordWrap(s.FWordWrap);
    setImageScale(s.FImageScale);
}

void ClipViewerControl::setWordWrap(bool on)
{
    EditView->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    EditView->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void ClipViewerControl::setImageScale(int tag)
{
    FImageScale = tag == 1 || tag == 2 ? tag : 0;
    // Own size: the scroll box scrolls; fitted and stretched: the host fills the box.
    ImageView->setWidgetResizable(FImageScale != 0);
    placePicture();
}

void ClipViewerControl::RePosition()
{
    FitImageToView();
    if (EditView->isVisible()) {
        EditView->viewport()->update();
    }
}

void ClipViewerControl::tc1Change()
{
    if (FVault) {
        FVault->viewerOps().tc1Change(true);
    }
}

void ClipViewerControl::memoCommentsExit()
{
    if (FVault) {
        FVault->viewerOps().memoCommentsExit(true);
    }
}

bool ClipViewerControl::editViewVisible() const
{
    return currentIndex() == ViewerTab::Clip && FPane == ClipPane::Editor;
}

bool ClipViewerControl::imageViewVisible() const
{
    return currentIndex() == ViewerTab::Clip && FPane == ClipPane::Picture;
}

const QTextDocument& ClipViewerControl::editorDocument() const
{
    return *EditView->document();
}

bool ClipViewerControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == memoComments && event->type() == QEvent::Show) {
        fillComments(); // before it is painted: the memo never shows the clip shown before
    }
    if (watched == memoComments && event->type() == QEvent::FocusOut) {
        memoCommentsExit();
    }
    return QTabWidget::eventFilter(watched, event);
}

void ClipViewerControl::showPopup(QWidget* source, const QPoint& position)
{
    if (ViewerPop) {
        ViewerPop->exec(source->mapToGlobal(position));
    }
}

QTextDocument& ClipViewerControl::editorDocument()
{
    return *EditView->document();
}

QTextCursor ClipViewerControl::editorCursor() const
{
    return EditView->textCursor();
}

void ClipViewerControl::setEditorCursor(const QTextCursor& cursor)
{
    EditView->setTextCursor(cursor);
    EditView->ensureCursorVisible();
}

bool ClipViewerControl::editorVisible() const
{
    return EditView->isVisible();
}

void ClipViewerControl::showEditor()
{
    setTabIndex(ViewerTab::Clip);
    if (FVault) {
        FVault->viewerOps().tc1Change(false);
    }
    if (FPane == ClipPane::Editor) {
        EditView->setFocus();
    }
}

void ClipViewerControl::setHandCursor(bool on)
{
    EditView->viewport()->setCursor(on ? Qt::PointingHandCursor : Qt::IBeamCursor);
}
