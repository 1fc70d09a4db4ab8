#include "StoredClips.h"
#include "components/ClipListControl.h"
#include "engine/ClipVault.h"
#include "engine/categories/CategoryModel.h"
#include "engine/operations/MergeExport.h"
#include "engine/store/AppSettings.h"
#include "engine/store/ClipStore.h"
#include "platform/fake/FakePlatform.h"
#include "richtext/RichEditBuffer.h"
#include "ui/MainActions.h"
#include "ui/SaveFileDialog.h"
#include "ui/TfrmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The commands in the main window: the list's selection merged through the save dialog, and the
// category's list exported.
TEST(MergeExportCommands, MergeAndExportFromTheMenus)
{
    QTemporaryDir dir;
    FakePlatform fake;
    fake.shell.FProgramFolder = dir.filePath(QStringLiteral("program"));
    fake.shell.FAppData = dir.path() + u'/';
    QDir().mkpath(fake.shell.FProgramFolder);
    TfrmMain w(fake.platform, nullptr);
    w.show();
    QApplication::processEvents();
    auto* list = w.findChild<ClipListControl*>(QStringLiteral("lstDetails"));
    ASSERT_EQ(list->clipListCount(), 1) << "the welcome clip";
    w.actions()[Command::SelectAll1]->trigger();
    EXPECT_TRUE(w.actions()[Command::MergeClips1]->isEnabled());
    EXPECT_TRUE(w.actions()[Command::MergetoFile1]->isEnabled());

    const QString merged = dir.filePath(QStringLiteral("merged.txt"));
    SaveFileDialog::setNextFileName(merged);
    w.actions()[Command::MergetoFile1]->trigger();
    EXPECT_EQ(SaveFileDialog::lastFilter(), MergeExport::MergeFilter);
    QFile file(merged);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_GT(bytes.size(), 100);

    w.actions()[Command::ToNewClip1]->trigger();
    ASSERT_EQ(list->clipListCount(), 2);
    EXPECT_EQ(list->clipRows().name(0), QStringLiteral("Merged Clip"));
    EXPECT_EQ(list->clipRows().window(0), QStringLiteral("Snipvault"));

    const QString exported = dir.filePath(QStringLiteral("list.csv"));
    SaveFileDialog::setNextFileName(exported);
    w.actions()[Command::ExportCategoryList1]->trigger();
    EXPECT_EQ(SaveFileDialog::lastFilter(), MergeExport::ExportFilter);
    QFile csv(exported);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray csvBytes = csv.readAll();
    EXPECT_TRUE(csvBytes.startsWith(QByteArray("\xFF\xFEM\0e\0r\0g\0e\0d\0 \0C\0l\0i\0p\0\t\0", 26)));
    EXPECT_EQ(csvBytes.count(QByteArray("\r\0\n\0", 4)), 2) << "one line per clip";
    w.close();
}

// Two clips too big to read at once (rich text and plain text of 20 MB) and a small one merged to RTF,
// to text and to a new clip: the window answers while the big ones are read, and every output holds
// the bytes the hidden editor makes of the clips one by one, as the merge made them before.
TEST(MergeExportCommands, BigClipsMergeWhileTheWindowAnswers)
{
    QTemporaryDir dir;
    FakePlatform fake;
    fake.shell.FProgramFolder = dir.filePath(QStringLiteral("program"));
    fake.shell.FAppData = dir.path() + u'/';
    QDir().mkpath(fake.shell.FProgramFolder);
    auto w = std::make_unique<TfrmMain>(fake.platform, nullptr);
    const qint64 category = w->vault().categories().FDefaultCat.toLongLong();
    QByteArray rich = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int paragraph = 0; rich.size() < 20 * 1000 * 1000; ++paragraph) {
        rich += "paragraph " + QByteArray::number(paragraph) + ", \\b every\\b0  copy kept \\'e9t\\'e9 ";
        rich += QByteArray(600, 'w') + "\\par\n";
    }
    rich += "}";
    QByteArray plain;
    for (int line = 0; plain.size() < 20 * 1000 * 1000; ++line) {
        plain += "line " + QByteArray::number(line) + " \xE9t\xE9 " + QByteArray(600, 'p') + "\r\n";
    }
    StoredClips::add(w->vault().database(), category, QStringLiteral("rich"), QStringLiteral("Text"), rich);
    StoredClips::add(w->vault().database(), category, QStringLiteral("small"), QStringLiteral("Text"),
                     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 a \\i small\\i0  clip\\par}");
    StoredClips::add(w->vault().database(), category, QStringLiteral("plain"), QStringLiteral("Text"), plain);
    // Started again over these clips, as a user's database is.
    w.reset();
    w = std::make_unique<TfrmMain>(fake.platform, nullptr);
    w->show();
    QApplication::processEvents();
    auto* list = w->findChild<ClipListControl*>(QStringLiteral("lstDetails"));
    ASSERT_EQ(list->clipListCount(), 4) << "the welcome clip and these";

    // The merge as the hidden editor made it: each clip loaded in turn, its text after CR LF, the
    // whole set as text in the default font.
    const AppSettings& s = w->vault().settings();
    RichEditBuffer edit;
    edit.SetPlainText(false);
    edit.SetFont(s.FDefFont, s.FDefSize, Qt::black);
    QString merged;
    for (int row = 0; row < list->clipListCount(); ++row) {
        edit.LoadFromStream(w->vault().store().clipContent(list->clipRows().id(row)));
        merged += QStringLiteral("\r\n") + edit.Text();
    }
    edit.SetText(merged);
    const QByteArray expectedRtf = edit.SaveToStream();
    ASSERT_GT(expectedRtf.size(), 40 * 1000 * 1000);

    // Runs the command with every clip selected until done() and gives the longest time the event
    // loop took no turn meanwhile.
    const auto merge = [&](Command command, const std::function<bool()>& done) {
        w->actions()[Command::SelectAll1]->trigger();
        QElapsedTimer clock;
        clock.start();
        w->actions()[command]->trigger();
        qint64 longest = clock.elapsed();
        for (qint64 last = clock.elapsed(); !done() && clock.elapsed() < 120000;) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        }
        EXPECT_TRUE(done());
        return longest;
    };
    for (const char* name : {"merged.rtf", "merged.txt"}) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(QString::fromLatin1(name));
        SaveFileDialog::setNextFileName(file);
        EXPECT_LT(merge(Command::MergetoFile1, [&] { return QFile::exists(file); }), 1000)
            << "the window answers while the clips are read";
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll() ==
                    (file.endsWith(QLatin1String(".rtf")) ? expectedRtf : MergeExport::mergedTextFile(merged)));
    }
    EXPECT_LT(merge(Command::MergetoClip1, [&] { return list->clipListCount() == 5; }), 1000);
    const int row = [&] {
        for (int r = 0; r < list->clipListCount(); ++r) {
            if (list->clipRows().name(r) == QStringLiteral("Merged Clip")) {
                return r;
            }
        }
        return -1;
    }();
    ASSERT_GE(row, 0);
    EXPECT_TRUE(w->vault().store().clipContent(list->clipRows().id(row)) == expectedRtf);
}
