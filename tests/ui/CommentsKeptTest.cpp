// The Comments memo of the main window is filled only when it is shown or read: whatever the user does
// with clips, tabs and the memo, every clip's stored row and content stays byte for byte as it was but
// for the comments the user typed, which land in the clip they were typed for. The window's own
// widgets are driven, over clips with no notes, empty notes, odd line ends and 4 MB of notes.

#include "StoredClips.h"
#include "components/ClipListControl.h"
#include "components/ClipViewerControl.h"
#include "components/CommentsMemo.h"
#include "components/etCategories.h"
#include "engine/ClipVault.h"
#include "engine/categories/CategoryModel.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/TextLines.h"
#include "platform/fake/FakePlatform.h"
#include "richtext/ClipPicture.h"
#include "richtext/RichEditBuffer.h"
#include "ui/MainActions.h"
#include "ui/MessageBox.h"
#include "ui/TfrmMain.h"
#include "ui/TfrmProperties.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sqlite3.h>

namespace {

// A row's columns by name, each as its stored type and bytes.
using Row = std::map<QString, QByteArray>;
using Rows = std::map<qint64, Row>;

// Snapshot of both tables, keyed by clip; a case takes one before it runs, patches in the changes
// it expects, and compares it whole with one taken after the window is gone.
struct Stored
{
    Rows clips;    // CLIPDATA by ROWID
    Rows contents; // BLOBS by ClipID
};

// Prefixes the SQLite storage class to the bytes, so values that differ only in type compare
// unequal: the text "ab" becomes "3:ab". NULL gets its own marker, so the NULL notes of "no notes"
// never match the empty text of "empty notes", which is "3:".
QByteArray storedValue(sqlite3_stmt* stmt, int column)
{
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_NULL) {
        return QByteArrayLiteral("NULL");
    }
    // The blob is fetched before its byte count, the order SQLite needs for the count to match the
    // buffer. Integers and floats come back in their text form.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    return QByteArray::number(type) + ':' + QByteArray(bytes, sqlite3_column_bytes(stmt, column));
}

// 4 MB of a spreadsheet's HTML, as a copy of one brings along for its comments.
QString pageNotes()
{
    // Rows are added until the HTML reaches 4,000,000 UTF-16 characters. Each row ends in CRLF, so
    // these notes carry many Windows line ends.
    QString html = QStringLiteral("<html><body><table>\r\n");
    for (int row = 0; html.size() < 4'000'000; ++row) {
        // The third cell is row * 37 % 1000, so row 2 gives 74 and row 30 gives 110.
        html += QStringLiteral("<tr><td>%1</td><td>item %1</td><td>%2</td><td>note&nbsp;%1</td></tr>\r\n")
                    .arg(row)
                    .arg(row * 37 % 1000);
    }
    return html + QStringLiteral("</table></body></html>");
}

class CommentsKeptTest : public ::testing::Test
{
public:
    // Points every folder of the fake shell into the temporary directory, so each database the
    // window makes lives there. Only the program folder is created up front.
    void SetUp() override
    {
        TfrmMain::setTrayAvailable(true);
        fake.shell.FProgramFolder = dir.filePath(QStringLiteral("program"));
        fake.shell.FAppData = dir.path() + u'/';
        fake.shell.FCache = dir.filePath(QStringLiteral("cache"));
        fake.shell.FConfig = dir.filePath(QStringLiteral("config"));
        QDir().mkpath(fake.shell.FProgramFolder);
    }
    // The window is closed here, inside the test, so whatever it writes on closing happens before
    // the answers queued for MessageBox are cleared.
    void TearDown() override
    {
        w.reset();
        MessageBox::clearAnswers();
    }

    // A new database with clips of every kind of notes in the default category, the window started
    // again over them as over a user's database.
    void open()
    {
        // The first window creates the database. The clips are then written to it directly rather
        // than through the window's commands.
        start();
        ClipVault& vault = w->vault();
        dataDir = vault.dataDir();
        defaultCat = vault.categories().FDefaultCat.toLongLong();
        trash = vault.categories().FTrashCat.toLongLong();
        QImage bitmap(40, 30, QImage::Format_RGB32);
        bitmap.fill(QColor(10, 120, 200));
        // One clip per kind of notes: NULL, empty text, CRLF lines, mixed LF/CR/CRLF with a
        // no-break space and a paragraph separator, 4 MB of HTML, and a picture clip.
        const struct
        {
            const char* name;
            const char* type;
            QByteArray content;
            std::optional<QString> notes;
        } made[] = {
            {"no notes", "Text", textClip(QStringLiteral("no notes")), std::nullopt},
            {"empty notes", "Text", textClip(QStringLiteral("empty")), QString(QStringLiteral(""))},
            {"two lines", "RTF", textClip(QStringLiteral("two lines")),
             QStringLiteral("first line\r\nsecond line\r\n")},
            {"odd line ends", "Text", textClip(QStringLiteral("odd")),
             QString::fromUtf16(u"lf\nonly\rcr\r\n\r\nnbsp\u00A0 para\u2029end")},
            {"page", "RTF", textClip(QStringLiteral("a page")), pageNotes()},
            {"picture", "Bitmap", BmpImage::write(bitmap), QStringLiteral("about the picture")},
        };
        // open() runs once for each case over a new database, so ids from the previous case are
        // dropped.
        clipIds.clear();
        for (const auto& m : made) {
            const qint64 id = StoredClips::add(vault.database(), defaultCat, QString::fromLatin1(m.name),
                                               QString::fromLatin1(m.type), m.content);
            SqliteStatement set =
                vault.database().FDb().prepare(QStringLiteral("UPDATE CLIPDATA SET Notes = ? WHERE ROWID = ?"));
            // Missing notes are bound as NULL, not as an empty string, so the first two clips
            // differ in stored type.
            if (m.notes) {
                set.bindText(1, *m.notes);
            } else {
                set.bindNull(1);
            }
            set.bindInt64(2, id).step();
            clipIds[QString::fromLatin1(m.name)] = id;
        }
        // The window is destroyed and started again, so it reads these clips as it would a user's
        // database. LoadClipList then fills the list.
        w.reset();
        start();
        w->vault().LoadClipList();
        QApplication::processEvents();
        // The check asks for at least the six clips made. A failed ASSERT only returns from
        // open(), so callers check HasFatalFailure afterwards.
        ASSERT_GE(clips->clipListCount(), int(std::size(made)));
    }
    void start()
    {
        w = std::make_unique<TfrmMain>(fake.platform, nullptr);
        w->show();
        // The window is activated so that mouse clicks and key focus reach its widgets as they
        // would for a user.
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        clips = w->findChild<ClipListControl*>(QStringLiteral("lstDetails"));
        viewer = w->findChild<ClipViewerControl*>(QStringLiteral("tc1"));
    }
    // Plain words saved in the form RichEditBuffer stores rich text, used as every text clip's
    // content.
    static QByteArray textClip(const QString& text)
    {
        RichEditBuffer buffer;
        buffer.SetPlainText(false);
        buffer.SetText(text);
        return buffer.SaveToStream();
    }
    // at() throws for a name that open() did not make.
    qint64 id(const char* name) const { return clipIds.at(QString::fromLatin1(name)); }

    // A click on the clip's row, as the user does it.
    void click(const char* name)
    {
        const int row = StoredClips::rowOf(*clips, id(name));
        ASSERT_GE(row, 0) << name << " is listed";
        const QModelIndex index = clips->model()->index(row, 0);
        clips->scrollTo(index);
        QTest::mouseClick(clips->viewport(), Qt::LeftButton, {}, clips->visualRect(index).center());
        QApplication::processEvents();
    }
    void clickTab(int tab)
    {
        // Uses the first QTabBar inside the viewer. The tab index passed in is a ViewerTab value.
        QTabBar* bar = viewer->findChild<QTabBar*>();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QApplication::processEvents();
    }
    // Into the memo, everything in it replaced by text.
    void type(const QString& text)
    {
        // The memo must be visible, which means the Comments tab is shown. Ctrl+A selects
        // everything first, so the typed text replaces the old notes.
        ASSERT_TRUE(viewer->memoComments->isVisible());
        QTest::mouseClick(viewer->memoComments->viewport(), Qt::LeftButton);
        QTest::keyClick(viewer->memoComments, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(viewer->memoComments, text);
        QApplication::processEvents();
    }
    // The key goes to the focused clip list. Delete moves the selected clip to the trash category,
    // as the expected CatID changes show.
    void press(Qt::Key key)
    {
        clips->setFocus();
        QTest::keyClick(clips, key);
        QApplication::processEvents();
    }

    // The stored bytes of a value as the database holds it.
    QByteArray storedAs(const std::function<void(SqliteStatement&)>& bind) const
    {
        ClipDatabase reader(dataDir);
        SqliteStatement s = reader.FDb().prepare(QStringLiteral("SELECT ?"));
        bind(s);
        s.step();
        return storedValue(s.handle(), 0);
    }
    // What the memo shows of the clip's stored notes.
    QString shownNotes(const char* name)
    {
        // Reads the notes through the window's own connection, joins their lines with LF and asks
        // the viewer how it would show them. The memo is compared with that, not with the raw
        // notes, whose line ends differ.
        SqliteStatement s =
            w->vault().database().FDb().prepare(QStringLiteral("SELECT Notes FROM CLIPDATA WHERE ROWID = ?"));
        s.bindInt64(1, id(name)).step();
        return viewer->commentsTextFor(LinesJoinedByLf(s.columnText(0)));
    }

    Stored stored() const
    {
        // The snapshot is read through its own ClipDatabase opened on dataDir, not through the
        // window's connection.
        ClipDatabase reader(dataDir);
        Stored found;
        // Column 0 is the key: ROWID for CLIPDATA, ClipID for BLOBS. Every other column is kept by
        // name in storedValue form.
        const auto read = [](SqliteConnection& db, const char* sql, Rows& rows) {
            SqliteStatement s = db.prepare(QString::fromLatin1(sql));
            while (s.step() == StepResult::Row) {
                Row& row = rows[s.columnInt64(0)];
                for (int c = 1; c < s.columnCount(); ++c) {
                    row[s.columnName(c)] = storedValue(s.handle(), c);
                }
            }
        };
        read(reader.FDb(), "SELECT ROWID, * FROM CLIPDATA", found.clips);
        // Contents are read from the second database handle, FBlobDb.
        read(reader.FBlobDb(), "SELECT ClipID, * FROM BLOBS", found.contents);
        return found;
    }

    QTemporaryDir dir;
    FakePlatform fake;
    std::unique_ptr<TfrmMain> w;
    ClipListControl* clips = nullptr;
    ClipViewerControl* viewer = nullptr;
    QString dataDir;
    // Category ids read in open(). trash is the value a deleted clip's CatID is expected to take.
    qint64 defaultCat = 0, trash = 0;
    std::map<QString, qint64> clipIds;
};

// A path of the user's; changes lists what it stores, each as (clip, column, stored value).
struct Change
{
    // Name of the clip as given in open(), turned into an id through clipIds.
    const char* clip;
    const char* column;
    // Computed only once open() has set dataDir, since storedAs reads through it.
    std::function<QByteArray(const CommentsKeptTest&)> value;
};

} // namespace

TEST_F(CommentsKeptTest, OnlyTheCommentsTypedAreStoredAndIntoTheirClip)
{
    using Test = CommentsKeptTest;
    // Makes a value function that gives a text's stored form. It is built lazily because the
    // database exists only after open().
    const auto notes = [](const QString& text) {
        return [text](const Test& t) { return t.storedAs([&](SqliteStatement& s) { s.bindText(1, text); }); };
    };
    // The trash category id, stored as an integer.
    const auto inTrash = [](const Test& t) { return t.storedAs([&](SqliteStatement& s) { s.bindInt64(1, t.trash); }); };
    const char* everyClip[] = {"no notes", "empty notes", "two lines", "odd line ends", "page", "picture"};
    struct Case
    {
        const char* name;
        std::function<void(Test&)> run;
        std::vector<Change> changes;
    };
    // Each case runs over a fresh database. Its changes list the only columns it may alter; every
    // other column of every clip, and every content, must come out unchanged.
    const Case cases[] = {
        {"every clip selected in turn on the Clip tab",
         [&](Test& t) {
             for (const char* clip : everyClip) {
                 t.click(clip);
             }
         },
         {}},
        {"every clip shown on the Comments tab and back, the memo as each clip's comments",
         [&](Test& t) {
             for (const char* clip : everyClip) {
                 t.click(clip);
                 t.clickTab(ViewerTab::Comments);
                 // Each clip's comments are read while the Comments tab is shown. The expected
                 // list is empty, so reading them must store nothing.
                 EXPECT_EQ(t.viewer->commentsText(), t.shownNotes(clip)) << clip;
                 t.clickTab(ViewerTab::Clip);
             }
         },
         {}},
        {"the Comments tab kept while every clip is selected",
         [&](Test& t) {
             t.click("page");
             t.clickTab(ViewerTab::Comments);
             for (const char* clip : everyClip) {
                 t.click(clip);
                 EXPECT_EQ(t.viewer->tabIndex(), ViewerTab::Comments);
                 EXPECT_EQ(t.viewer->memoComments->toPlainText().size(), t.shownNotes(clip).size())
                     << clip << " is in the memo";
             }
         },
         {}},
        {"the memo read while the Clip tab is shown",
         [&](Test& t) {
             t.click("two lines");
             t.click("page");
             // The memo is read while it is hidden behind the Clip tab; it must still hold the
             // selected clip's notes.
             EXPECT_EQ(t.viewer->commentsText(), t.shownNotes("page"));
             t.click("no notes");
         },
         {}},
        {"a comment typed, then another clip selected",
         [&](Test& t) {
             t.click("two lines");
             t.clickTab(ViewerTab::Comments);
             // The typed text is stored with a CRLF at its end: "typed" becomes "typed\r\n", and
             // only in the clip it was typed for.
             t.type(QStringLiteral("typed"));
             t.click("page");
             t.click("picture");
         },
         {{"two lines", "Notes", notes(QStringLiteral("typed\r\n"))}}},
        {"a comment typed, then the Clip tab",
         [&](Test& t) {
             t.click("page");
             t.clickTab(ViewerTab::Comments);
             t.type(QStringLiteral("short now"));
             t.clickTab(ViewerTab::Clip);
             t.click("odd line ends");
         },
         {{"page", "Notes", notes(QStringLiteral("short now\r\n"))}}},
        {"a comment typed for a clip without notes, then the program closed (File > Exit, the close box)",
         [&](Test& t) {
             t.click("two lines");
             t.click("no notes");
             t.clickTab(ViewerTab::Comments);
             t.type(QStringLiteral("closing"));
             t.w->close();
         },
         {{"no notes", "Notes", notes(QStringLiteral("closing\r\n"))}}},
        {"a comment typed, then the clip's properties opened and confirmed",
         [&](Test& t) {
             t.click("two lines");
             t.clickTab(ViewerTab::Comments);
             t.type(QStringLiteral("typed before the properties"));
             // A zero-delay timer fires once the modal properties dialog runs its own event loop.
             // It checks that the dialog already holds the typed comment, then confirms it. Its
             // ASSERT only leaves the lambda.
             QTimer::singleShot(0, t.w.get(), [] {
                 auto* dialog = qobject_cast<TfrmProperties*>(QApplication::activeModalWidget());
                 ASSERT_NE(dialog, nullptr);
                 EXPECT_EQ(dialog->memo->toPlainText(), QStringLiteral("typed before the properties"));
                 dialog->btnOK->click();
             });
             t.w->actions()[Command::mnuProp]->trigger();
             QApplication::processEvents();
             t.click("page");
         },
         // The dialog stores its other fields as they stand too.
         {{"two lines", "Notes", notes(QStringLiteral("typed before the properties\r\n"))},
          {"two lines", "Window", notes(QString(QStringLiteral("")))},
          {"two lines", "URL", notes(QString(QStringLiteral("")))},
          {"two lines", "HotkeyChars", notes(QString(QStringLiteral("")))},
          {"two lines", "HotkeyAction",
           [](const Test& t) { return t.storedAs([](SqliteStatement& s) { s.bindInt64(1, 0); }); }}}},
        {"the memo of a clip without notes entered and left: its notes are empty now",
         [&](Test& t) {
             t.click("no notes");
             t.clickTab(ViewerTab::Comments);
             // Only focusing the memo of a NULL-notes clip and leaving it turns its notes into
             // empty text, as this case's Change says.
             t.viewer->memoComments->setFocus();
             QApplication::processEvents();
             t.click("picture");
         },
         {{"no notes", "Notes", notes(QString(QStringLiteral("")))}}},
        {"a clip deleted whose comments were never shown",
         [&](Test& t) {
             t.click("two lines");
             t.click("page");
             // The page clip is deleted without its comments ever being shown, so only its CatID
             // may change, not its 4 MB of notes.
             t.press(Qt::Key_Delete);
             t.click("odd line ends");
         },
         {{"page", "CatID", inTrash}}},
        {"a clip deleted with a comment typed for it",
         [&](Test& t) {
             t.click("odd line ends");
             t.clickTab(ViewerTab::Comments);
             t.type(QStringLiteral("gone"));
             t.press(Qt::Key_Delete);
             t.click("two lines");
         },
         {{"odd line ends", "Notes", notes(QStringLiteral("gone\r\n"))}, {"odd line ends", "CatID", inTrash}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        ASSERT_FALSE(HasFatalFailure());
        // The snapshot is taken after open() and before the case runs, then patched with each
        // expected change.
        Stored expected = stored();
        for (const Change& change : c.changes) {
            Row& row = expected.clips.at(id(change.clip));
            // The column must already exist, so a misspelt Change cannot add a new key that the
            // comparison would only find missing afterwards.
            ASSERT_EQ(row.count(QString::fromLatin1(change.column)), 1u) << change.column;
            row[QString::fromLatin1(change.column)] = change.value(*this);
        }
        c.run(*this);
        ASSERT_FALSE(HasFatalFailure());
        // The window is destroyed before reading, so whatever it writes on closing is in the
        // snapshot.
        w.reset();
        const Stored after = stored();
        EXPECT_EQ(after.contents, expected.contents) << "every clip keeps its content byte for byte";
        // Equal counts mean no clip row was added or removed; deleting only moves a clip to trash.
        ASSERT_EQ(after.clips.size(), expected.clips.size());
        for (const auto& [clip, row] : expected.clips) {
            ASSERT_EQ(after.clips.count(clip), 1u);
            for (const auto& [column, value] : row) {
                const QByteArray& now = after.clips.at(clip).at(column);
                // Failure messages show only the first 80 bytes of each value, since a value can
                // hold 4 MB of notes.
                EXPECT_TRUE(now == value) << "clip " << clip << " " << column.toStdString() << ": "
                                          << now.left(80).toStdString() << " for " << value.left(80).toStdString();
            }
        }
        // The data folder is removed, so nothing this case stored is left where the next case
        // opens.
        QDir(dataDir).removeRecursively();
    }
}
