// The clip viewer: picture sizes (own size with scroll bars, fitted in steps of one percent, stretched)
// and the edit bar over a loaded clip.

#include "components/ClipViewerControl.h"

#include "HugeFrameMetafile.h"
#include "components/ClipPictureView.h"
#include "components/ClipTextEdit.h"
#include "components/EditToolBar.h"
#include "components/LookUpComboBox.h"
#include "components/WebBrowserTab.h"
#include "engine/store/AppSettings.h"
#include "richtext/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

// The expected rects are the picture scaled by a whole percent, centred in the box and then moved
// 3 up and left, never below 0. For example, 400x200 at 75 % is 300x150, so x = (310-300)/2-3 = 2
// and y = (210-150)/2-3 = 27. In the 8x8 box the 3x3 picture gives (8-3)/2-3 = -1, which is held
// at 0.
TEST(FitPicture, ScalesInStepsOfOnePercentAndCentres)
{
    struct Case
    {
        QSize picture, box;
        QRect placed;
    };
    // In each case the scaled size fits the box less 10 each way. 310-10 = 300 is 75 % of 400,
    // while 76 % would give 304. 60-10 = 50 is 5 % of 1000. The 8x8 box leaves nothing, so the
    // scale stops at 1 %.
    const Case cases[] = {
        {{400, 200}, {310, 210}, {2, 27, 300, 150}}, // 75 %
        {{100, 50}, {310, 210}, {102, 77, 100, 50}}, // fits as it is
        {{1000, 1000}, {110, 60}, {27, 2, 50, 50}},  // 5 %
        {{300, 300}, {8, 8}, {0, 0, 3, 3}},          // no scale fits: it ends at 1 %
    };
    for (const Case& c : cases) {
        // The widths go into the failure message so a failing row can be told apart from the
        // others.
        EXPECT_EQ(FitPicture(c.picture, c.box), c.placed) << c.picture.width() << " in " << c.box.width();
    }
}

namespace {

// The image is filled with one colour because only its size matters to these tests.
ClipPicture picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return ClipPicture::fromBitmap(image);
}

// A fresh AppSettings with only FImageScale set is applied. The checks below show 0 places the
// picture at its own size, 1 fits it and 2 stretches it.
void setScale(ClipViewerControl& viewer, int mode)
{
    AppSettings settings;
    settings.FImageScale = mode;
    viewer.applySettings(settings);
}

} // namespace

TEST(ClipViewerControl, PicturesTakeTheSizeTheirModeSays)
{
    ClipViewerControl viewer;
    viewer.resize(500, 400);
    viewer.setClipPane(ClipPane::Picture);
    viewer.show();
    // Events run after show so the scroll area has its real size before any picture is fitted to
    // it.
    QApplication::processEvents();

    setScale(viewer, 1);
    viewer.loadPicture(picture(1600, 800));
    QApplication::processEvents();
    // The control is checked against FitPicture applied to the scroll area's current size, not
    // against fixed numbers.
    EXPECT_EQ(viewer.ImageViewer->geometry(), FitPicture(QSize(1600, 800), viewer.ImageView->size()));
    // The fitted picture is more than 9 pixels narrower than the box, which agrees with the 10
    // pixels the FitPicture cases leave free.
    EXPECT_LT(viewer.ImageViewer->width(), viewer.ImageView->width() - 9);
    viewer.resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(viewer.ImageViewer->geometry(), FitPicture(QSize(1600, 800), viewer.ImageView->size()))
        << "fitted again when the box changes";

    setScale(viewer, 0);
    viewer.loadPicture(picture(900, 700));
    QApplication::processEvents();
    EXPECT_EQ(viewer.ImageViewer->size(), QSize(900, 700)) << "its own size";
    // At 900 pixels wide the picture is wider than the 800-wide window, so the scroll bar must
    // have a range.
    EXPECT_GT(viewer.ImageView->horizontalScrollBar()->maximum(), 0) << "the scroll box scrolls";

    setScale(viewer, 2);
    QApplication::processEvents();
    EXPECT_EQ(viewer.ImageViewer->size(), viewer.ImageView->viewport()->size()) << "stretched to the box";
    // Stretching changes only the widget. The image kept for the clip stays at the picture's own
    // 900x700.
    EXPECT_EQ(viewer.pictureImage().size(), QSize(900, 700));
}

// A header claims 32,767 pixels each way in a few bytes: in every mode the viewer draws no more than
// it shows, at most the render cap, and Copy takes the capped render.
TEST(ClipViewerControl, HugeMetafileIsDrawnAtMostAtTheCap)
{
    ClipViewerControl viewer;
    viewer.resize(500, 400);
    viewer.setClipPane(ClipPane::Picture);
    viewer.show();
    QApplication::processEvents();
    const ClipPicture huge = ClipPicture::fromMetafile(hugeFrameMetafile());
    // Each mode loads the same metafile again, so every mode draws it from scratch.
    for (const int mode : {0, 1, 2}) {
        setScale(viewer, mode);
        viewer.loadPicture(huge);
        QApplication::processEvents();
        // Grabbing the viewport forces a paint in the current mode. A non-null image shows that
        // the paint finished.
        const QImage shown = viewer.ImageView->viewport()->grab().toImage();
        EXPECT_FALSE(shown.isNull()) << mode;
        EXPECT_LE(viewer.pictureImage().width(), EnhMetafile::MaxRenderSide) << mode;
    }
    setScale(viewer, 0);
    // The widget takes the header's full 32,767 square even though the rendered image is capped,
    // so the size comes from the header and not from the render.
    EXPECT_EQ(viewer.ImageViewer->size(), QSize(32767, 32767)) << "placed at its own size, the box scrolls";
}

TEST(ClipViewerControl, MetafileThatCannotBePlayedSaysSo)
{
    ClipViewerControl viewer;
    viewer.resize(500, 400);
    viewer.setClipPane(ClipPane::Picture);
    viewer.show();
    QByteArray damaged = hugeFrameMetafile();
    // With its last 20 bytes gone the metafile cannot be played, whatever its header claims.
    damaged.chop(20); // no end record
    for (const int mode : {0, 1, 2}) {
        setScale(viewer, mode);
        viewer.loadPicture(ClipPicture::fromMetafile(damaged));
        QApplication::processEvents();
        EXPECT_FALSE(viewer.ImageViewer->canDraw());
        EXPECT_EQ(viewer.ImageViewer->size(), viewer.ImageView->viewport()->size()) << "the note fills the box";
        const QImage shown = viewer.ImageViewer->grab().toImage();
        bool dark = false;
        // Only the top 40 rows are scanned. Any pixel darker than grey level 100 counts as the
        // note's text having been drawn.
        for (int y = 0; y < 40 && !dark; ++y) {
            for (int x = 0; x < shown.width() && !dark; ++x) {
                dark = qGray(shown.pixel(x, y)) < 100;
            }
        }
        EXPECT_TRUE(dark) << "the note is written, mode " << mode;
    }
}

namespace {

QByteArray bigRtf(const QString& word)
{
    QByteArray rtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ");
    // The text is repeated until it is 1000 bytes past kReadLaterBytes, so every clip built here
    // takes the deferred path.
    while (rtf.size() < ClipViewerControl::kReadLaterBytes + 1000) {
        rtf += word.toLatin1() + " {\\b bold} words\\par\r\n";
    }
    return rtf + '}';
}

bool waitFor(const std::function<bool()>& done)
{
    // The loop allows at most 2000 rounds of about 5 ms of events plus a 5 ms sleep, roughly 20
    // seconds. The last check decides the result even when the loop ran out.
    for (int i = 0; i < 2000 && !done(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    return done();
}

} // namespace

// A big clip is read off the GUI thread: meanwhile the editor is empty and read-only, and only the
// last load shows, with its shown step run once; a picture or another clip shown meanwhile wins.
TEST(ClipViewerControl, BigClipsAreReadLaterAndOnlyTheLastLoadShows)
{
    ClipViewerControl viewer;
    viewer.show();
    // shownFirst also counts the small clip's step, so the 0 expected later shows that step never
    // ran either.
    int shownFirst = 0;
    int shownSecond = 0;
    EXPECT_FALSE(viewer.loadEditorLater(QByteArrayLiteral("{\\rtf1 small\\par}"), [&] { ++shownFirst; }))
        << "a small clip is read at once";
    EXPECT_EQ(viewer.editorText(), QStringLiteral("small"));

    ASSERT_TRUE(viewer.loadEditorLater(bigRtf(QStringLiteral("first")), [&] { ++shownFirst; }));
    EXPECT_TRUE(viewer.EditView->isReadOnly()) << "nothing is typed into the empty editor";
    EXPECT_TRUE(viewer.editorText().isEmpty());
    ASSERT_TRUE(viewer.loadEditorLater(bigRtf(QStringLiteral("second")), [&] { ++shownSecond; }));
    // Only the second load's step is awaited. The first load was replaced before it could finish.
    ASSERT_TRUE(waitFor([&] { return shownSecond == 1; }));
    QApplication::processEvents();
    EXPECT_EQ(shownFirst, 0) << "the first load was overtaken";
    EXPECT_TRUE(viewer.editorText().startsWith(QStringLiteral("second bold words")));
    EXPECT_FALSE(viewer.EditView->isReadOnly());

    // Read-only asked for meanwhile (keys being sent) holds once the clip is in.
    ASSERT_TRUE(viewer.loadEditorLater(bigRtf(QStringLiteral("third")), [&] { ++shownSecond; }));
    // Read-only is asked for while the third clip is still being read. It must survive the load
    // turning the editor back on.
    viewer.setEditorsReadOnly(true);
    ASSERT_TRUE(waitFor([&] { return shownSecond == 2; }));
    EXPECT_TRUE(viewer.EditView->isReadOnly());
    // The read-only state is cleared so the next load starts from an editable editor.
    viewer.setEditorsReadOnly(false);

    ASSERT_TRUE(viewer.loadEditorLater(bigRtf(QStringLiteral("fourth")), [&] { ++shownSecond; }));
    // The picture is shown before the fourth clip's read finishes.
    viewer.loadPicture(picture(20, 10));
    // Draining the global thread pool lets the background read finish, so its result is handled in
    // the next events and then dropped.
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    EXPECT_EQ(shownSecond, 2) << "the picture shown meanwhile stays";
    EXPECT_TRUE(viewer.editorText().isEmpty());
    EXPECT_FALSE(viewer.EditView->isReadOnly());
}

// A big clip is laid out in slices between events, and ends laid out as Qt lays it out at once.
TEST(ClipViewerControl, ABigClipIsLaidOutInSlicesAsQtLaysItOut)
{
    const QByteArray rtf = bigRtf(QStringLiteral("sliced"));
    ClipViewerControl viewer;
    viewer.resize(600, 400);
    viewer.show();
    bool shown = false;
    ASSERT_TRUE(viewer.loadEditorLater(rtf, [&] { shown = true; }));
    ASSERT_TRUE(waitFor([&] { return shown; }));
    // The layout is taken before slicing ends, so the check below also shows the same layout
    // object carries the final size.
    QAbstractTextDocumentLayout* layout = viewer.editorDocument().documentLayout();
    // Slicing counts as done once the document has no child named SlicedLayout.
    ASSERT_TRUE(waitFor([&] { return !viewer.editorDocument().findChild<QObject*>(QStringLiteral("SlicedLayout")); }));
    QApplication::processEvents();

    // The reference editor has the same size and wrap mode, so both layouts use the same line
    // width.
    QTextEdit whole;
    whole.resize(viewer.EditView->size());
    whole.setLineWrapMode(viewer.EditView->lineWrapMode());
    auto* document = new QTextDocument(&whole);
    RtfReader::read(rtf, *document);
    whole.setDocument(document);
    whole.show();
    // Asking for the last block's rect makes Qt lay out the whole document before its size is
    // read.
    document->documentLayout()->blockBoundingRect(document->lastBlock());
    EXPECT_EQ(layout->documentSize(), document->documentLayout()->documentSize());
    EXPECT_EQ(RichText::plainText(viewer.editorDocument()), RichText::plainText(*document));

    // The scroll bar put up for the big clip before it was laid out comes and goes as needed again.
    EXPECT_EQ(viewer.EditView->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_TRUE(viewer.EditView->verticalScrollBar()->isVisible());
    // The short one-line clip needs no scrolling, so the bar must hide again under the AsNeeded
    // policy.
    viewer.loadEditor(QByteArrayLiteral("{\\rtf1{\\fonttbl{\\f0 Serif;}}\\f0 short\\par}"));
    QApplication::processEvents();
    EXPECT_FALSE(viewer.EditView->verticalScrollBar()->isVisible());
}

TEST(ClipViewerControl, TheEditBarShowsEachLoadedClipsStart)
{
    ClipViewerControl viewer;
    // RTF font sizes are in half points, so \fs36 shows as 18 and \fs20 below as 10. \qc centres
    // the paragraph, and \b is on at the text's start.
    viewer.loadEditor(QByteArrayLiteral("{\\rtf1{\\fonttbl{\\f0 Serif;}}\\f0\\fs36\\b\\qc Big\\b0  words\\par}"));
    EXPECT_TRUE(viewer.EditBar->BoldButton->isChecked());
    EXPECT_TRUE(viewer.EditBar->CentreAlign->isChecked());
    EXPECT_EQ(viewer.EditBar->FontSize->text(), QStringLiteral("18"));

    // With no alignment given the paragraph is left aligned, and bold starts off.
    viewer.loadEditor(QByteArrayLiteral("{\\rtf1\\fs20 plain\\par}"));
    EXPECT_FALSE(viewer.EditBar->BoldButton->isChecked());
    EXPECT_TRUE(viewer.EditBar->LeftAlign->isChecked());
    EXPECT_EQ(viewer.EditBar->FontSize->text(), QStringLiteral("10"));
}

namespace {

// Every override does nothing and returns empty, so no real browser is made.
class SilentBrowser : public EmbeddedBrowser
{
public:
    void Navigate(const QUrl&) override {}
    void GoBack() override {}
    void GoForward() override {}
    void Stop() override {}
    void Refresh() override {}
    QString LocationURL() const override { return {}; }
    QString LocationName() const override { return {}; }
    void LoadHTML(const QByteArray&) override {}
};

} // namespace

TEST(ClipViewerControl, DeletedWebHistoryLeavesTheAddressListEmpty)
{
    // The factory is set through a static call, so it is cleared again at the end instead of being
    // left for later tests.
    ClipViewerControl::setBrowserFactory([](QWidget*) -> EmbeddedBrowser* { return new SilentBrowser; });
    ClipViewerControl viewer;
    ASSERT_TRUE(viewer.CreateWebBrowser());
    ASSERT_NE(viewer.webTab(), nullptr);
    viewer.webTab()->cboURL->setItems({QStringLiteral("https://a.example/"), QStringLiteral("https://b.example/")});
    viewer.clearAddressList();
    EXPECT_EQ(viewer.webTab()->cboURL->count(), 0);
    ClipViewerControl::setBrowserFactory({});
}

// The comments as the memo gives them back are worked out without reading the memo, for every kind of
// line end and the characters Qt takes as one; the memo tells whether it was changed since.
TEST(ClipViewerControl, CommentsAsShownAreKnownWithoutReadingTheMemo)
{
    ClipViewerControl viewer;
    // The texts cover empty text, no line end, a trailing line end, mixed CR, LF and CRLF, line
    // ends only, Unicode separators and noncharacters, and NUL and control characters.
    const QString texts[] = {QString(),
                             QStringLiteral("one line"),
                             QStringLiteral("one\ntwo\n"),
                             QStringLiteral("cr\rlf\ncrlf\r\nend"),
                             QStringLiteral("\n\n"),
                             QString::fromUtf16(u"para\u2029line\u2028frame\uFDD0end\uFDD1 nbsp\u00A0 bom\uFEFF tab\t"),
                             QStringLiteral("nul") + QChar(0) + QString::fromUtf16(u" and \u0001 \u001F kept")};
    for (const QString& text : texts) {
        // The trace labels any failure with the text under test.
        SCOPED_TRACE(text.toStdString());
        viewer.setCommentsText(text);
        EXPECT_FALSE(viewer.commentsChanged());
        // commentsTextFor works the result out from the input alone, and commentsText reads the
        // memo. Both must agree.
        EXPECT_EQ(viewer.commentsTextFor(text), viewer.commentsText());
    }
    // Inserting through a cursor stands for typing and must mark the comments changed.
    QTextCursor(viewer.memoComments->document()).insertText(QStringLiteral("typed "));
    EXPECT_TRUE(viewer.commentsChanged());
    viewer.setCommentsUnchanged();
    EXPECT_FALSE(viewer.commentsChanged());
    // Replacing the whole text from outside must also count as a change, not only edits made
    // through a cursor.
    viewer.memoComments->setPlainText(QStringLiteral("set from outside"));
    EXPECT_TRUE(viewer.commentsChanged());
}
