#include "ClipViewerControl.h"

#include "AppSettings.h"
#include "ClipTextEdit.h"
#include "EditToolBar.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

ClipViewerControl::ClipViewerControl(QWidget* parent)
    : QTabWidget(parent)
{
    setObjectName(QStringLiteral("tc1"));
    auto* clipTab = new QWidget;
    auto* clipLayout = new QVBoxLayout(clipTab);
    clipLayout->setContentsMargins(0, 0, 0, 0);
    EditView = new ClipTextEdit(clipTab);
    EditBar = new EditToolBar(*EditView, clipTab);
    clipLayout->addWidget(EditBar);
    buildViewerPop();
    EditView->setPopupMenu(ViewerPop);
    ImageView = new QScrollArea(clipTab);
    ImageView->setObjectName(QStringLiteral("ImageView"));
    ImageViewer = new QLabel;
    ImageViewer->setObjectName(QStringLiteral("ImageViewer"));
    ImageView->setWidget(ImageViewer);
    ImageView->hide();
    clipLayout->addWidget(EditView);
    clipLayout->addWidget(ImageView);
    addTab(clipTab, QStringLiteral("Clip"));
    memoComments = new QPlainTextEdit;
    memoComments->setObjectName(QStringLiteral("memoComments"));
    addTab(memoComments, QStringLiteral("Comments"));
    addTab(new QWidget, QStringLiteral("Web Browser"));
}

void ClipViewerControl::buildViewerPop()
{
    ViewerPop = new QMenu(this);
    ViewerPop->setObjectName(QStringLiteral("ViewerPop"));
    auto item = [](QMenu* menu, const char* name, const char* caption, const char* shortcut = "") {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (*shortcut) {
            a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
            a->setShortcutContext(Qt::WidgetShortcut); // shown in the menu; the editor keeps its own keys
        }
        return a;
    };
    Paste1 = item(ViewerPop, "Paste1", "&Paste", "Ctrl+V");
    Undo1 = item(ViewerPop, "Undo1", "&Undo", "Ctrl+Z");
    Format1 = item(ViewerPop, "Format1", "&Reformat");
    ConvertCase1 = ViewerPop->addMenu(QStringLiteral("Change Ca&se..."));
    ConvertCase1->setObjectName(QStringLiteral("ConvertCase1"));
    UpperCase2 = item(ConvertCase1, "UpperCase2", "&Upper Case");
    LowerCase2 = item(ConvertCase1, "LowerCase2", "&Lower Case");
    MixedCase2 = item(ConvertCase1, "MixedCase2", "&Mixed Case");
    ToggleCase1 = item(ConvertCase1, "ToggleCase1", "&Toggle Case");
    ViewerPop->addSeparator();
    mnuWordWrap = item(ViewerPop, "mnuWordWrap", "&Word Wrap");
    mnuWordWrap->setCheckable(true);
    mnuWordWrap->setChecked(true);
}

bool ClipViewerControl::CreateWebBrowser()
{
    // No embedded browser in this build: the Web Browser tab goes.
    removeTab(2);
    return false;
}

void ClipViewerControl::setEditorsReadOnly(bool readOnly)
{
    EditView->setReadOnly(readOnly);
    memoComments->setReadOnly(readOnly);
}

void ClipViewerControl::applySettings(const AppSettings& s)
{
    memoComments->setFont(QFont(s.FCommentFont, s.FCommentSize));
    setWordWrap(s.FWordWrap);
    setImageScale(s.FImageScale);
}

void ClipViewerControl::setWordWrap(bool on)
{
    mnuWordWrap->setChecked(on);
    EditView->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    EditView->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void ClipViewerControl::setImageScale(int tag)
{
    ImageView->setWidgetResizable(tag != 0);
    ImageViewer->setScaledContents(tag == 2);
    ImageViewer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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

bool ClipViewerControl::imageViewShown() const
{
    return !ImageView->isHidden();
}

bool ClipViewerControl::editorVisible() const
{
    return EditView->isVisible();
}

void ClipViewerControl::showEditor()
{
    setCurrentIndex(0);
    EditView->setFocus();
}

void ClipViewerControl::setHandCursor(bool on)
{
    EditView->viewport()->setCursor(on ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void ClipViewerControl::RePosition()
{
    if (EditView->isVisible()) {
        EditView->viewport()->update();
    }
}
