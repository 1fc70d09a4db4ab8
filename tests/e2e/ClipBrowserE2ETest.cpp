// The clip browser of the real program on the real display: another program's copy tops the list
// and shows in the Clip tab, a picture shows as the picture, Save As writes the file, Delete moves
// the clip to the Trash; a clip too big to edit is saved whole while the window answers.

#include "ProgramBesideOther.h"
#include "StoredClips.h"
#include "WindowPing.h"
#include "engine/operations/ClipFileWriter.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class ClipBrowserE2E : public ProgramBesideOther
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FFiles.isValid());
        ProgramBesideOther::SetUp();
    }

    // Another program copies; the newest clip once it is stored.
    qint64 copyFromOther(const QString& type, const QByteArray& content)
    {
        activate(FOtherId, QStringLiteral("xmessage"));
        const qint64 before = newestClip();
        xclipOffer(type, content);
        waitFor([&] { return newestClip() > before; }, 10000);
        return newestClip();
    }
    QString column(qint64 clip, const char* name)
    {
        SqliteStatement q = FDb->FDb().prepare(
            QStringLiteral("SELECT %1 FROM CLIPDATA WHERE ROWID = ?").arg(QString::fromLatin1(name)));
        q.bindInt64(1, clip);
        return q.step() == StepResult::Row ? q.columnText(0) : QString();
    }

    // The program ended and started again over the clips stored meanwhile, as a user's database is.
    void restart()
    {
        FProgram->terminate();
        ASSERT_TRUE(FProgram->waitForFinished(10000));
        ASSERT_TRUE(waitFor([] { return X11TestSession::visibleWindows(QStringLiteral("^Snipvault$")).isEmpty(); }));
        FProgram = FSession.start();
        ASSERT_TRUE(
            waitFor([] { return !X11TestSession::visibleWindows(QStringLiteral("^Snipvault$")).isEmpty(); }, 20000));
        FMainId = X11TestSession::visibleWindows(QStringLiteral("^Snipvault$")).value(0);
        xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), FMainId, QStringLiteral("900"),
                 QStringLiteral("650")});
    }

    QTemporaryDir FFiles;
};

} // namespace

TEST_F(ClipBrowserE2E, ACopyIsShownSavedAndDeletedToTheTrash)
{
    const QString text = QStringLiteral("Copied by xclip for the clip browser");
    const qint64 textClip = copyFromOther(QStringLiteral("UTF8_STRING"), text.toUtf8());
    ASSERT_EQ(column(textClip, "Name"), text);

    // The new clip is on top and shown: the editor holds its text.
    activate(FMainId, QStringLiteral("Snipvault"));
    const WindowGeometry g = geometry();
    clickAt(g.x + g.width / 2, g.y + g.height - 60); // inside the editor
    keys(QStringLiteral("ctrl+a"));
    keys(QStringLiteral("ctrl+c"));
    EXPECT_EQ(QString::fromUtf8(xclipRead(QStringLiteral("UTF8_STRING"))), text);

    // File > Save As from the editor writes its text.
    const QString saved = FFiles.filePath(QStringLiteral("saved.txt"));
    keys(QStringLiteral("alt+f"));
    keys(QStringLiteral("a"));
    ASSERT_TRUE(waitFor([] { return !X11TestSession::visibleWindows(QStringLiteral("^Save As$")).isEmpty(); }));
    pumpFor(500);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), saved});
    keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(saved); }, 5000));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF") + text.toUtf8() + "\r\n");

    // A picture copied next is shown as the picture.
    QImage red(160, 120, QImage::Format_RGB32);
    red.fill(QColor(220, 20, 20));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    const qint64 pictureClip = copyFromOther(QStringLiteral("image/png"), png);
    ASSERT_EQ(column(pictureClip, "Type"), QStringLiteral("Bitmap"));
    activate(FMainId, QStringLiteral("Snipvault"));
    pumpFor(500);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, g.x, g.y, g.width, g.height).toImage();
    int redPixels = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            redPixels += c.red() > 200 && c.green() < 50 && c.blue() < 50;
        }
    }
    EXPECT_GE(redPixels, 160 * 120 * 9 / 10) << "the picture is shown at its own size";

    // Delete in the list moves the selected clip, the picture on top, to the Trash.
    clickAt(g.x + 105 + 100, g.y + 100); // a row of the list, right of the tree
    keys(QStringLiteral("Home"));        // the first row
    keys(QStringLiteral("Delete"));
    const QString trash = FDb->GetSetting(QStringLiteral("TrashCat40"));
    EXPECT_TRUE(waitFor([&] { return column(pictureClip, "CatID") == trash; }, 5000))
        << column(pictureClip, "CatID").toStdString();
    EXPECT_NE(column(textClip, "CatID"), trash);
}

// A text of 60 MB in paragraphs, too big to edit, saved as text from File > Save As: the window
// answers every ping within a second while the file is made, and the file holds what the writer
// makes of the stored clip.
TEST_F(ClipBrowserE2E, AClipTooBigToEditIsSavedWholeWhileTheWindowAnswers)
{
    constexpr int kAnswerMs = 1000;
    const qint64 first = copyFromOther(QStringLiteral("UTF8_STRING"), QByteArrayLiteral("a copy beside the big one"));
    ASSERT_GT(first, 0);
    QByteArray content = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int paragraph = 0; content.size() < 60 * 1000 * 1000; ++paragraph) {
        content += "paragraph " + QByteArray::number(paragraph) + ", \\b every\\b0  copy kept \\'e9t\\'e9 ";
        content += QByteArray(900, 'w') + "\\par\n";
    }
    content += "}";
    StoredClips::add(*FDb, column(first, "CatID").toLongLong(), QStringLiteral("big"), QStringLiteral("Text"), content);
    restart();
    ASSERT_FALSE(HasFatalFailure());

    // The big clip, the newest, chosen in the list and shown in part.
    activate(FMainId, QStringLiteral("Snipvault"));
    const WindowGeometry g = geometry();
    clickAt(g.x + 105 + 100, g.y + 100);
    keys(QStringLiteral("Home"));
    pumpFor(2000);

    const QString saved = FFiles.filePath(QStringLiteral("big.txt"));
    keys(QStringLiteral("alt+f"));
    keys(QStringLiteral("a"));
    ASSERT_TRUE(waitFor([] { return !X11TestSession::visibleWindows(QStringLiteral("^Save As$")).isEmpty(); }));
    pumpFor(500);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), saved});
    keys(QStringLiteral("Return"), 0);

    WindowPing ping;
    ASSERT_TRUE(ping.isValid());
    int pings = 0, unanswered = 0, slowest = 0;
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(saved) && clock.elapsed() < 180000) {
        ++pings;
        const std::optional<int> answer = ping.ping(FMainId.toUInt(), kAnswerMs);
        unanswered += !answer;
        slowest = std::max(slowest, answer.value_or(kAnswerMs));
        QThread::msleep(20);
    }
    std::printf("60 MB clip saved as text in %lld ms: %d pings, slowest answer %d ms\n", clock.elapsed(), pings,
                slowest);
    EXPECT_EQ(unanswered, 0) << "slowest " << slowest << " ms";
    ASSERT_TRUE(QFile::exists(saved));

    const QString expected = FFiles.filePath(QStringLiteral("expected.txt"));
    ClipFileWriter::saveContent(content, expected);
    QFile file(saved);
    QFile wanted(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(wanted.open(QIODevice::ReadOnly));
    EXPECT_GT(wanted.size(), 50 * 1000 * 1000);
    EXPECT_TRUE(file.readAll() == wanted.readAll()) << "the file holds the stored clip whole";
}
