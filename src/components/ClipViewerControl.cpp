#include "ClipViewerControl.h"

#include "AppSettings.h"

#include <QLabel>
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
    EditView = new QTextEdit(clipTab);
    EditView->setObjectName(QStringLiteral("EditView"));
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
