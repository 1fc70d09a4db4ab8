#pragma once
// The clip viewer (tc1: the clip, its comments and the Web Browser tab) as the engine sees it.

#include "richtext/RichEditBuffer.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class ClipEditorView;
class ClipPicture;

// What the Clip tab shows: the editor EditView or the picture in ImageView.
enum class ClipPane
{
    Editor,
    Picture
};

namespace ViewerTab {
constexpr int Clip = 0;
constexpr int Comments = 1;
constexpr int Web = 2;
} // namespace ViewerTab

class ClipViewerView
{
public:
    virtual ~ClipViewerView() = default;

    // Creates the embedded browser in its tab; false (and the tab removed) when there is none.
    virtual bool CreateWebBrowser() = 0;
    virtual bool webTabShown() const = 0;
    virtual QString browserLocation() const = 0;
    // The editor and the comments, read-only while keys are sent so a stray Ctrl+V changes nothing.
    virtual void setEditorsReadOnly(bool readOnly) = 0;

    // tc1's tab index; setting it runs no tab change.
    virtual int tabIndex() const = 0;
    virtual void setTabIndex(int index) = 0;
    virtual ClipPane clipPane() const = 0;
    virtual void setClipPane(ClipPane pane) = 0;

    // EditView's content, always in rich-text mode: an RTF document as rich text, anything else as
    // plain ANSI text.
    virtual void loadEditor(const QByteArray& content) = 0;
    // As loadEditor, but a big clip may be read off the GUI thread: true when it is. The editor then
    // shows nothing, read-only, until the clip is in it, and shown runs then; never when another
    // load, an empty editor or a picture came first.
    virtual bool loadEditorLater(const QByteArray& content, std::function<void()> shown)
    {
        Q_UNUSED(shown);
        loadEditor(content);
        return false;
    }
    // Clips this big are read off the GUI thread.
    static constexpr qsizetype kReadLaterBytes = 256 * 1024;
    // As loadEditorLater, with the content read by read, off the GUI thread too when it is read later
    // (read touches nothing of the GUI thread's); content that cannot be read is shown as nothing, read-only.
    using ContentReader = std::function<std::optional<QByteArray>()>;
    virtual bool readEditorLater(ContentReader read, std::function<void()> shown)
    {
        Q_UNUSED(shown);
        loadEditor(read().value_or(QByteArray()));
        return false;
    }
    // The editor shows only the first part of the clip loaded last, read-only: the clip is too big
    // to edit there.
    virtual bool editorShowsPart() const { return false; }
    virtual void clearEditor() = 0;
    // ImageViewer's picture (an empty one shows nothing).
    virtual void loadPicture(const ClipPicture& picture) = 0;
    // Fits the picture into ImageView when the picture sizing mode is 1.
    virtual void FitImageToView() = 0;

    // memoComments' text, lines separated by LF; a memo still to be filled (setCommentsLater) is
    // filled first.
    virtual QString commentsText() = 0;
    virtual void setCommentsText(const QString& text) = 0;
    // As setCommentsText with read's text, but read and put into the memo only once the memo is shown
    // or its text is asked for: a page's notes take a good part of a tenth of a second to go into the
    // memo, mostly for a clip only looked at on its Clip tab. Until then the memo counts as unchanged.
    virtual void setCommentsLater(std::function<QString()> read) { setCommentsText(read()); }
    // False from setCommentsLater until the memo holds read's text: nothing in it is the user's then.
    virtual bool commentsFilled() const { return true; }
    // What commentsText gives once the text is set, worked out without the memo (reading a memo of
    // a page's notes back takes a good part of a tenth of a second).
    virtual QString commentsTextFor(const QString& text) const { return text; }
    // Whether memoComments was changed (typed or pasted into) since its text was set or since
    // setCommentsUnchanged; a memo not changed holds what commentsTextFor gave.
    virtual bool commentsChanged() const { return true; }
    virtual void setCommentsUnchanged() {}

    // EditorActive: the editor has the focus.
    virtual bool editorHasFocus() const = 0;
    // The editor's selection as RTF with its plain text; empty without a selection.
    virtual RichTextPayload editorSelection() const = 0;
    // The shown picture as an image (a metafile drawn); null when none is shown.
    virtual QImage pictureImage() const = 0;
    // Focuses the editor with all its text selected, so typing replaces it.
    virtual void focusEditorSelectAll() = 0;

    // The editor on the Clip tab.
    virtual ClipEditorView& editor() = 0;

    // The editor's whole current content as an RTF document (edits not yet written back included).
    virtual QByteArray editorContent() const = 0;
    // The editor's plain text, lines joined by CR LF.
    virtual QString editorText() const = 0;
    // The shown picture in its own stored form: a BMP file image or the metafile's bytes.
    virtual QByteArray pictureContent() const = 0;

    // The Web Browser tab; neither does anything without a browser.
    virtual void browserNavigate(const QString& address) = 0;
    // Shows an HTML document (UTF-8 bytes) in the browser as a page.
    virtual void LoadHTMLIntoBrowser(const QByteArray& html) = 0;
    // The browser copies its page's selection to the clipboard.
    virtual void browserCopy() = 0;
    // Empties the address box's list, once its history is deleted.
    virtual void clearAddressList() = 0;
};
