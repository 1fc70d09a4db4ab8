// The real program with clips of every kind copied by another program: each kind in turn is shown,
// then deleted to the Trash with Delete or Cut, and at last deleted for good with Shift+Del in the
// Trash. After each step every clip left holds exactly the content it was stored with.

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

    struct Step
    {
        qint64 clip;
        bool cut; // Edit > Cut, otherwise the Delete key
        const char* name;
    };
    // The picture first, with the text shown before it; then the text itself, the rich text, the files.
    const Step steps[] = {{bitmap, false, "Delete of the picture"},
                          {text, true, "Cut of the text"},
                          {richText, false, "Delete of the rich text"},
                          {fileList, true, "Cut of the file list"}};
    for (const Step& step : steps) {
        std::vector<qint64> shown = rows(defaultCat);
        const int at = int(std::find(shown.begin(), shown.end(), step.clip) - shown.begin());
        ASSERT_LT(at, int(shown.size())) << step.name;
        walkTo(at, int(shown.size()));
        if (step.cut) {
            keys(QStringLiteral("alt+e"));
            keys(QStringLiteral("t"));
        } else {
            press(QStringLiteral("Delete"));
        }
        ASSERT_TRUE(waitFor([&] { return category(step.clip) == trash; }, 5000)) << step.name;
        walkTo(0, int(rows(defaultCat).size()));
        expectKept(before, {}, step.name);
    }

    // The Trash: the tree's last node. Each of its clips shown, the file list deleted for good.
    const WindowGeometry g = geometry();
    clickAt(g.x + 40, g.y + g.height / 2); // the tree
    press(QStringLiteral("End"));
    ASSERT_EQ(rows(trash).size(), 4u);
    walkTo(0, 4);
    keys(QStringLiteral("shift+Delete"));
    ASSERT_TRUE(waitFor([&] { return category(fileList) == -1; }, 5000)) << "deleted for good";
    walkTo(0, 3);
    clickAt(g.x + 40, g.y + g.height / 2);
    press(QStringLiteral("Home"));
    walkTo(0, int(rows(defaultCat).size()));
    expectKept(before, {fileList}, "Shift+Del in the Trash");

    // Closing the program writes nothing either.
    FProgram->terminate();
    ASSERT_TRUE(FProgram->waitForFinished(10000));
    expectKept(before, {fileList}, "after the close");
}
