// The real program with clips of every kind copied by another program: each kind in turn is shown,
// then deleted to the Trash with Delete, Cut or a drag onto the Trash; in the Trash one is dragged
// back onto its category and one deleted for good with Shift+Del. After each step every clip left
// holds exactly the content it was stored with.

#include "ProgramBesideOther.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>
#include <map>

namespace {

using Blobs = std::map<qint64, QByteArray>;

class ClipsKeptE2E : public ProgramBesideOther
{
protected:
    qint64 copyFromOther(const QString& type, const QByteArray& content)
    {
        activate(FOtherId, QStringLiteral("xmessage"));
        const qint64 before = newestClip();
        xclipOffer(type, content);
        EXPECT_TRUE(waitFor([&] { return newestClip() > before; }, 10000)) << type.toStdString();
        pumpFor(300);
        return newestClip();
    }
    // A word processor's copy: rich text with its plain text, from a program of its own.
    qint64 copyRichFromOther(const QString& rtfFile, const QString& plain)
    {
        activate(FOtherId, QStringLiteral("xmessage"));
        const qint64 before = newestClip();
        QProcess owner;
        owner.start(QStringLiteral(MULTITYPE_OWNER),
                    {QStringLiteral("text/rtf"), u'@' + rtfFile, QStringLiteral("text/plain"), plain});
        EXPECT_TRUE(owner.waitForReadyRead(10000));
        EXPECT_TRUE(waitFor([&] { return newestClip() > before; }, 10000)) << "rich text";
        pumpFor(300);
        owner.kill();
        owner.waitForFinished();
        return newestClip();
    }
    Blobs blobs()
    {
        SqliteStatement s = FDb->FDb().prepare(QStringLiteral("SELECT ClipID, ITEM FROM BLOBS"));
        Blobs found;
        while (s.step() == StepResult::Row) {
            found[s.columnInt64(0)] = s.columnBlob(1);
        }
        return found;
    }
    qint64 category(qint64 clip)
    {
        SqliteStatement q = FDb->FDb().prepare(QStringLiteral("SELECT CatID FROM CLIPDATA WHERE ROWID = ?"));
        q.bindInt64(1, clip);
        return q.step() == StepResult::Row ? q.columnInt64(0) : -1;
    }
    // The rows of the category as the list shows them, newest first.
    std::vector<qint64> rows(qint64 cat)
    {
        SqliteStatement q =
            FDb->FDb().prepare(QStringLiteral("SELECT ROWID FROM CLIPDATA WHERE CatID = ? ORDER BY ROWID DESC"));
        q.bindInt64(1, cat);
        std::vector<qint64> ids;
        while (q.step() == StepResult::Row) {
            ids.push_back(q.columnInt64(0));
        }
        return ids;
    }
    // A key held down as a person holds it.
    void press(const QString& key)
    {
        xdotool({QStringLiteral("keydown"), QStringLiteral("--clearmodifiers"), key});
        QThread::msleep(120);
        xdotool({QStringLiteral("keyup"), key});
        pumpFor(250);
    }
    // Into the list, then down its rows one by one (each is shown), ending on row last.
    void walkTo(int last, int count)
    {
        const WindowGeometry g = geometry();
        clickAt(g.x + 105 + 100, g.y + 62); // the list's first row
        press(QStringLiteral("Home"));
        for (int row = 1; row < count; ++row) {
            press(QStringLiteral("Down"));
        }
        press(QStringLiteral("Home"));
        for (int row = 0; row < last; ++row) {
            press(QStringLiteral("Down"));
        }
    }
    // The pointer drags the list's row onto the tree's row (0 the top node, 1 the default
    // category, 2 the Trash), in steps a drag follows.
    void dragRowToTree(int row, int treeRow)
    {
        const WindowGeometry g = geometry();
        const QPoint from(g.x + 105 + 60, g.y + 62 + row * kListRowHeight);
        const QPoint to(g.x + 60, g.y + 62 + kTreeHeaderHeight + (treeRow - 1) * kTreeRowHeight);
        xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
        pumpFor(200);
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 10; ++step) {
            const QPoint at = from + (to - from) * step / 10;
            xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
            pumpFor(60);
        }
        pumpFor(400);
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        pumpFor(500);
    }
    static constexpr int kListRowHeight = 20;
    static constexpr int kTreeRowHeight = 17;
    static constexpr int kTreeHeaderHeight = 19;

    void expectKept(const Blobs& before, const std::vector<qint64>& gone, const char* step)
    {
        const Blobs after = blobs();
        for (const auto& [id, content] : before) {
            if (std::find(gone.begin(), gone.end(), id) != gone.end()) {
                EXPECT_EQ(after.count(id), 0u) << step << ": clip " << id << " is deleted";
            } else if (after.count(id) == 0) {
                ADD_FAILURE() << step << ": clip " << id << " lost its content";
            } else {
                EXPECT_EQ(after.at(id).size(), content.size()) << step << ": clip " << id;
                EXPECT_TRUE(after.at(id) == content) << step << ": clip " << id << " changed";
            }
        }
    }
};

} // namespace

TEST_F(ClipsKeptE2E, ShowingAndDeletingClipsOfEveryKindChangesNoOtherClip)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QFile listed(files.filePath(QStringLiteral("listed.txt")));
    ASSERT_TRUE(listed.open(QIODevice::WriteOnly));
    listed.write("a file of the file list");
    listed.close();
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 90));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    const qint64 text =
        copyFromOther(QStringLiteral("UTF8_STRING"), QByteArray("A text clip copied by another program"));
    const qint64 richText =
        copyRichFromOther(QStringLiteral(SNIPVAULT_TEST_DATA "/rtf/lo_picture.rtf"), QStringLiteral("A picture"));
    const qint64 bitmap = copyFromOther(QStringLiteral("image/png"), png);
    const qint64 fileList = copyFromOther(QStringLiteral("text/uri-list"),
                                          QUrl::fromLocalFile(listed.fileName()).toEncoded() + QByteArray("\r\n"));
    ASSERT_FALSE(HasFailure());
    const qint64 defaultCat = category(text);
    const qint64 trash = FDb->GetSetting(QStringLiteral("TrashCat40")).toLongLong();
    activate(FMainId, QStringLiteral("Snipvault"));
    const Blobs before = blobs();
    ASSERT_EQ(before.size(), 5u) << "the welcome clip and the four copies";

    enum class How
    {
        Delete,
        Cut,
        DragToTrash
    };
    struct Step
    {
        qint64 clip;
        How how;
        const char* name;
    };
    // The picture first, with the text shown before it; then the text itself, the rich text, the files.
    const Step steps[] = {{bitmap, How::Delete, "Delete of the picture"},
                          {text, How::Cut, "Cut of the text"},
                          {richText, How::DragToTrash, "drag of the rich text onto the Trash"},
                          {fileList, How::Cut, "Cut of the file list"}};
    for (const Step& step : steps) {
        std::vector<qint64> shown = rows(defaultCat);
        const int at = int(std::find(shown.begin(), shown.end(), step.clip) - shown.begin());
        ASSERT_LT(at, int(shown.size())) << step.name;
        walkTo(at, int(shown.size()));
        switch (step.how) {
        case How::Delete:
            press(QStringLiteral("Delete"));
            break;
        case How::Cut:
            keys(QStringLiteral("alt+e"));
            keys(QStringLiteral("t"));
            break;
        case How::DragToTrash:
            dragRowToTree(at, 2);
            break;
        }
        ASSERT_TRUE(waitFor([&] { return category(step.clip) == trash; }, 5000)) << step.name;
        walkTo(0, int(rows(defaultCat).size()));
        expectKept(before, {}, step.name);
    }

    // The Trash: the tree's last node. Each of its clips shown, the picture dragged back to the
    // default category, the file list deleted for good.
    const WindowGeometry g = geometry();
    clickAt(g.x + 40, g.y + g.height / 2); // the tree
    press(QStringLiteral("End"));
    std::vector<qint64> trashed = rows(trash);
    ASSERT_EQ(trashed.size(), 4u);
    const int pictureRow = int(std::find(trashed.begin(), trashed.end(), bitmap) - trashed.begin());
    walkTo(pictureRow, 4);
    dragRowToTree(pictureRow, 1);
    ASSERT_TRUE(waitFor([&] { return category(bitmap) == defaultCat; }, 5000)) << "dragged to the default category";
    expectKept(before, {}, "drag of the picture onto another category");
    trashed = rows(trash);
    const int filesRow = int(std::find(trashed.begin(), trashed.end(), fileList) - trashed.begin());
    walkTo(filesRow, 3);
    keys(QStringLiteral("shift+Delete"));
    ASSERT_TRUE(waitFor([&] { return category(fileList) == -1; }, 5000)) << "deleted for good";
    walkTo(0, 2);
    clickAt(g.x + 40, g.y + g.height / 2);
    press(QStringLiteral("Home"));
    walkTo(0, int(rows(defaultCat).size()));
    expectKept(before, {fileList}, "Shift+Del in the Trash");

    // Closing the program writes nothing either.
    FProgram->terminate();
    ASSERT_TRUE(FProgram->waitForFinished(10000));
    expectKept(before, {fileList}, "after the close");
}
