// The window in the notification area: hiding and coming back, the tray menu and its recent clips,
// and the category picker it opens.

#include "components/ClipListControl.h"
#include "components/etCategories.h"
#include "engine/ClipVault.h"
#include "engine/categories/CategoryModel.h"
#include "engine/categories/CategoryTreeOperations.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/ClipStore.h"
#include "engine/store/SettingsTable.h"
#include "platform/fake/FakePlatform.h"
#include "ui/MainActions.h"
#include "ui/TfrmMain.h"
#include "ui/TfrmMoveClip.h"
#include "ui/TrayMenu.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

class TrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TfrmMain::setTrayAvailable(true);
        fake.shell.FProgramFolder = dir.filePath(QStringLiteral("program"));
        fake.shell.FAppData = dir.path() + u'/';
        QDir().mkpath(fake.shell.FProgramFolder);
    }
    void TearDown() override { TfrmMain::setTrayAvailable(std::nullopt); }

    // Settings stored before the program starts.
    void presetting(const QString& name, const QString& value)
    {
        const QString data = dir.filePath(QStringLiteral("Snipvault"));
        QDir().mkpath(data);
        ClipDatabase db(data);
        db.createSchema();
        db.SetSetting(name, value);
    }
    std::unique_ptr<TfrmMain> start()
    {
        auto w = std::make_unique<TfrmMain>(fake.platform, nullptr);
        w->show();
        QApplication::processEvents();
        return w;
    }
    static QStringList captions(const QMenu* menu)
    {
        QStringList texts;
        for (const QAction* a : menu->actions()) {
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        return texts;
    }
    static qint64 addClip(TfrmMain& w, const QString& name, const QString& text, qint64 category = 0)
    {
        return w.vault().storeOps().AddTextClip(
            text, {.Name = name,
                   .Size = text.size(),
                   .Type = QStringLiteral("Text"),
                   .CatID = category ? category : w.vault().categories().FDefaultCat.trimmed().toLongLong()});
    }
    static void doubleClick(etCategories* tree, qint64 tag)
    {
        etCategoryItem* item = nullptr;
        tree->forEachNode([&](CategoryNode* n) {
            if (n->Tag() == tag) {
                item = etCategories::itemOf(n);
            }
            return !item;
        });
        ASSERT_NE(item, nullptr) << tag;
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    QTemporaryDir dir;
    FakePlatform fake;
};

TEST_F(TrayTest, TheTrayMenuListsItsOwnCaptionsAndSharesTheMainMenusState)
{
    auto w = start();
    QMenu* pop1 = w->trayMenu().pop1();
    EXPECT_EQ(w->trayIcon()->contextMenu(), pop1);
    EXPECT_EQ(captions(pop1), QStringList({"Hide Snipvault", "Capture On", "GlimoPaste On", "Options ...",
                                           "Set Default Category", "-", "Capture Screen", "Capture Screen Area", "-",
                                           "Exit Snipvault", "-", "Move Last Clip ...", "Copy Clip ..."}));
    for (const QAction* a : pop1->actions()) {
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString() << ": no shortcut text in the tray";
    }
    EXPECT_FALSE(w->trayMenu().item(QStringLiteral("CaptureScreenArea1"))->icon().isNull()) << "image 38";

    QAction* capture = w->trayMenu().item(QStringLiteral("popCapOn"));
    ASSERT_TRUE(capture->isCheckable());
    EXPECT_TRUE(capture->isChecked());
    capture->trigger();
    EXPECT_FALSE(w->vault().switches().isOn(Switch::CaptureOn));
    EXPECT_FALSE(w->actions()[Command::mnuCapOn]->isChecked());
    EXPECT_FALSE(capture->isChecked());
    w->vault().switches().set(Switch::CaptureOn, true);
    EXPECT_TRUE(capture->isChecked());
    w->trayMenu().item(QStringLiteral("popGlimoPaste"))->trigger();
    EXPECT_TRUE(w->vault().switches().isOn(Switch::GlimoPaste));
    EXPECT_TRUE(w->actions()[Command::mnuGlimoPaste]->isChecked());
    EXPECT_TRUE(w->trayMenu().item(QStringLiteral("popGlimoPaste"))->isChecked());
    w->actions()[Command::ScreenCapture1]->setEnabled(false);
    EXPECT_FALSE(w->trayMenu().item(QStringLiteral("CaptureScreen1"))->isEnabled());
}

TEST_F(TrayTest, ADialogBlocksTheMainWindowButNotTheTrayIconsWindow)
{
    auto w = start();
    QWidget trayIconWindow; // the tray icon is a top-level window of its own
    trayIconWindow.show();
    struct BlockWatch : QObject
    {
        bool blocked = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            blocked = blocked || event->type() == QEvent::WindowBlocked;
            return false;
        }
    } trayWatch, mainWatch;
    trayIconWindow.installEventFilter(&trayWatch);
    w->installEventFilter(&mainWatch);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close();
        }
    });
    QDialog options(w.get());
    options.exec();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(mainWatch.blocked);
    EXPECT_FALSE(trayWatch.blocked) << "the tray menu must open while a dialog is up";
    w->removeEventFilter(&mainWatch);
}

TEST_F(TrayTest, TheFirstItemShowsOrHidesTheWindowButNotWhileTheOptionsAreOpen)
{
    auto w = start();
    TrayMenu& tray = w->trayMenu();
    QAction* first = tray.item(QStringLiteral("ShowSnipvault1"));
    tray.TrayIcon1MouseDown();
    EXPECT_EQ(first->text(), QStringLiteral("Hide Snipvault"));
    first->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->vault().state().AppHidden);
    EXPECT_TRUE(w->trayIcon()->isVisible()) << "the way back";
    tray.TrayIcon1MouseDown();
    EXPECT_EQ(first->text(), QStringLiteral("Show Snipvault"));

    QWidget options;
    options.setObjectName(QStringLiteral("frmSettings"));
    options.show();
    first->trigger();
    EXPECT_FALSE(w->isVisible());
    options.hide();
    first->trigger();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->vault().state().AppHidden);
}

TEST_F(TrayTest, MinimisingHidesTheWindowAndExitEndsTheProgram)
{
    auto w = start();
    w->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->vault().state().AppHidden);
    w->systrayDefaultFunction();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
    EXPECT_FALSE(w->vault().state().AppHidden);

    w->close(); // a close by the program's own code is no click on the close box
    EXPECT_FALSE(w->vault().isRunning());
    w = start();
    w->trayMenu().item(QStringLiteral("ExitSnipvault1"))->trigger();
    EXPECT_TRUE(w->vault().isClosed());
}

TEST_F(TrayTest, WithoutANotificationAreaHidingLeavesTheWindowMinimised)
{
    TfrmMain::setTrayAvailable(false);
    auto w = start();
    w->actions()[Command::mnuHide]->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(w->isMinimized());
    EXPECT_TRUE(w->isVisible()) << "the task bar is the way back";
    EXPECT_FALSE(w->vault().state().AppHidden);
}

TEST_F(TrayTest, AStartInTheTrayLeavesTheIconAndComesBackOnTheScreen)
{
    presetting(QStringLiteral("StartMin"), QStringLiteral("1"));
    auto w = std::make_unique<TfrmMain>(fake.platform, nullptr);
    w->show();
    QApplication::processEvents();
    w->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(w->vault().state().AppHidden);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->trayIcon()->isVisible());

    w->move(5000, 40); // still where it was made, off the screen
    w->systrayDefaultFunction();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->x(), 200);
}

TEST_F(TrayTest, AStartInTheTrayNeverShowsTheWindowYetRunsItsFirstShowAndActivation)
{
    presetting(QStringLiteral("StartMin"), QStringLiteral("1"));
    presetting(QStringLiteral("Width"), QStringLiteral("700"));
    auto w = std::make_unique<TfrmMain>(fake.platform, nullptr);
    int shows = 0;
    struct ShowCounter : QObject
    {
        int& count;
        explicit ShowCounter(int& c)
            : count(c)
        {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::Show ? 1 : 0;
            return false;
        }
    } counter(shows);
    w->installEventFilter(&counter);
    w->showAtStart();
    QApplication::processEvents();
    EXPECT_EQ(shows, 0) << "never shown, so never mapped";
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->vault().state().AppHidden);
    EXPECT_FALSE(w->vault().state().FirstActivation);
    EXPECT_TRUE(w->trayIcon()->isVisible());
    EXPECT_EQ(w->width(), 700) << "the layout restored";
    EXPECT_EQ(w->vault().treeOps().FCurrentCat, w->vault().categories().FDefaultCat) << "the default category shown";

    w->systrayDefaultFunction();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_LT(w->x(), QApplication::primaryScreen()->geometry().width());
    w->removeEventFilter(&counter);
}

TEST_F(TrayTest, CopyClipListsTheNewestClipsInColumnsOfTwentyOne)
{
    auto w = start();
    const qint64 trash = w->vault().categories().FTrashCat.toLongLong();
    std::vector<qint64> ids;
    for (int i = 0; i < 44; ++i) {
        ids.push_back(
            addClip(*w, QStringLiteral("clip %1").arg(i), QStringLiteral("text %1").arg(i), i == 43 ? trash : 0));
    }
    ids.push_back(addClip(*w, QStringLiteral("Tom & Jerry\r\n") + QString(80, u'x'), QStringLiteral("the newest")));
    w->vault().settingsTable().set(QStringLiteral("NumClips"), QStringLiteral("45"));
    w->vault().LoadSettings();

    w->trayMenu().RecentClips1Click();
    QMenu* popClips = w->trayMenu().popClips();
    EXPECT_TRUE(popClips->isVisible());
    QList<QAction*> column = popClips->actions();
    ASSERT_EQ(column.size(), 22);
    EXPECT_EQ(column.at(0)->text(), QStringLiteral("Tom && Jerry  ") + QString(57, u'x'))
        << "70 characters, shown as named";
    EXPECT_EQ(column.at(1)->text(), QStringLiteral("clip 43")) << "the Trash's clip too";
    QMenu* more = column.at(21)->menu();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(column.at(21)->text(), QStringLiteral("More"));
    ASSERT_EQ(more->actions().size(), 22);
    EXPECT_EQ(more->actions().at(0)->text(), QStringLiteral("clip 23"));
    ASSERT_NE(more->actions().at(21)->menu(), nullptr);
    EXPECT_EQ(captions(more->actions().at(21)->menu()), QStringList({"clip 2", "clip 1", "clip 0"}));
    popClips->hide();

    more->actions().at(0)->trigger();
    EXPECT_EQ(fake.clipboard.FContent.text, QStringLiteral("text 23"));
    column.at(0)->trigger();
    EXPECT_EQ(fake.clipboard.FContent.text, QStringLiteral("the newest")) << "the whole clip, not the caption";

    w->vault().settingsTable().set(QStringLiteral("NumClips"), QStringLiteral("10"));
    w->vault().LoadSettings();
    w->trayMenu().RecentClips1Click();
    EXPECT_EQ(w->trayMenu().popClips()->actions().size(), 10);
    EXPECT_TRUE(w->trayMenu().popClips()->findChildren<QMenu*>().isEmpty()) << "the last list's columns are gone";
    w->trayMenu().popClips()->hide();
}

TEST_F(TrayTest, ThePickerSetsTheDefaultAndOpensOnceAtATime)
{
    auto w = start();
    CategoryModel& categories = w->vault().categories();
    categories.FNewCatName.clear();
    auto* tree = w->findChild<etCategories*>(QStringLiteral("etCategories"));
    const qint64 work = [&] {
        QTimer::singleShot(0, [] {
            auto* dialog = QApplication::activeModalWidget();
            dialog->findChild<QLineEdit*>(QStringLiteral("txtCategoryName"))->setText(QStringLiteral("Work"));
            dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        w->actions()[Command::mnuCategory]->trigger();
        return tree->findByColumn0(QStringLiteral("3")) ? qint64(3) : qint64(0);
    }();
    ASSERT_EQ(work, 3);

    bool checked = false;
    QTimer::singleShot(0, [&] {
        TfrmMoveClip* picker = w->trayMenu().picker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Set Default Category"));
        EXPECT_EQ(picker->tree()->nodeCount(), tree->nodeCount());
        EXPECT_EQ(picker->tree()->sortMode(), tree->sortMode());
        picker->tree()->forEachNode([](CategoryNode* n) {
            EXPECT_TRUE(n->Expanded());
            return true;
        });
        w->trayMenu().MoveClip1Click(); // returns at once: one picker at a time
        EXPECT_EQ(w->trayMenu().picker(), picker);
        doubleClick(picker->tree(), categories.FTrashCat.toLongLong());
        EXPECT_FALSE(picker->isVisible()) << "the Trash closes the picker without change";
        checked = true;
    });
    w->trayMenu().mnuDefCatClick();
    ASSERT_TRUE(checked);
    EXPECT_EQ(categories.FDefaultCat, QStringLiteral("2"));

    QTimer::singleShot(0, [&] { doubleClick(w->trayMenu().picker()->tree(), work); });
    w->trayMenu().mnuDefCatClick();
    EXPECT_EQ(w->trayMenu().picker(), nullptr);
    EXPECT_EQ(categories.FDefaultCat, QStringLiteral("3"));
    EXPECT_EQ(w->vault().settingsTable().get(QStringLiteral("DefCat40")), QStringLiteral("3"));
    EXPECT_EQ(tree->findByColumn0(QStringLiteral("3"))->ImageIndex(), CategoryImage::Default);
    EXPECT_EQ(tree->findByColumn0(QStringLiteral("2"))->ImageIndex(), CategoryImage::Other);
}

TEST_F(TrayTest, ThePickerMovesTheSelectedClip)
{
    auto w = start();
    const qint64 clip = addClip(*w, QStringLiteral("moved"), QStringLiteral("moved"));
    w->trayMenu().item(QStringLiteral("RecentClips1")); // the list is unchanged by the tray
    auto* tree = w->findChild<etCategories*>(QStringLiteral("etCategories"));
    tree->setFocusedNode(tree->findByColumn0(w->vault().categories().FTrashCat));
    tree->setFocusedNode(tree->findByColumn0(w->vault().categories().FDefaultCat));
    auto* list = w->findChild<ClipListControl*>(QStringLiteral("lstDetails"));
    list->selectClipRow(0);
    ASSERT_EQ(list->clipRows().id(0), clip);

    QTimer::singleShot(0, [&] {
        EXPECT_EQ(w->trayMenu().picker()->windowTitle(), QStringLiteral("Move Last Clip to ..."));
        doubleClick(w->trayMenu().picker()->tree(), w->vault().categories().FTrashCat.toLongLong());
    });
    w->trayMenu().MoveClip1Click();
    SqliteStatement row =
        w->vault().database().FDb().prepare(QStringLiteral("SELECT CatID FROM CLIPDATA WHERE ROWID = ?"));
    row.bindInt64(1, clip).step();
    EXPECT_EQ(QString::number(row.columnInt64(0)), w->vault().categories().FTrashCat);
    for (int i = 0; i < list->clipListCount(); ++i) {
        EXPECT_NE(list->clipRows().id(i), clip) << "the list no longer shows it";
    }
}

TEST_F(TrayTest, ThePickerSitsWithItsCornerAtThePointerInsideTheScreen)
{
    auto w = start();
    TfrmMoveClip picker(w->vault(), nullptr, w.get());
    picker.show();
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    picker.placeAt(area.center());
    EXPECT_EQ(picker.frameGeometry().bottomRight() + QPoint(1, 1), area.center());
    picker.placeAt(area.topLeft() + QPoint(10, 10));
    EXPECT_EQ(picker.frameGeometry().topLeft(), area.topLeft()) << "kept inside the screen";
    picker.placeAt(area.bottomRight() + QPoint(500, 500));
    EXPECT_EQ(picker.frameGeometry().bottomRight(), area.bottomRight());
}

TEST_F(TrayTest, ThePickerStandsOffTheTaskbarByTheEdgeItLiesOnWhereverThePointerIs)
{
    auto w = start();
    TfrmMoveClip picker(w->vault(), nullptr, w.get());
    picker.show();
    const QRect full = QApplication::primaryScreen()->geometry();
    struct Case
    {
        const char* what;
        QRect taskbar;
        std::function<int(const QRect&)> edge; // of the picker's frame
        int expected;
    };
    const Case cases[] = {
        {"at the bottom", QRect(0, full.bottom() - 23, full.width(), 24), [](const QRect& r) { return r.bottom(); },
         full.bottom() - 24},
        {"at the top", QRect(0, 0, full.width(), 30), [](const QRect& r) { return r.top(); }, 30},
        {"on the left", QRect(0, 0, 40, full.height()), [](const QRect& r) { return r.left(); }, 40},
        {"on the right", QRect(full.right() - 39, 0, 40, full.height()), [](const QRect& r) { return r.right(); },
         full.right() - 40},
    };
    for (const Case& c : cases) {
        fake.windows.FTaskbar = c.taskbar;
        for (const int fraction : {2, 5, 8}) {
            SCOPED_TRACE(std::string(c.what) + ", the pointer at " + std::to_string(fraction) + "/10");
            const QPoint pointer(full.left() + full.width() * fraction / 10,
                                 full.top() + full.height() * fraction / 10);
            picker.placeAt(pointer);
            const QRect at = picker.frameGeometry();
            EXPECT_EQ(c.edge(at), c.expected);
            const bool horizontal = c.taskbar.width() > c.taskbar.height();
            // Along the bar the corner stays at the pointer.
            EXPECT_EQ(horizontal ? at.right() + 1 : at.bottom() + 1, horizontal ? pointer.x() : pointer.y());
        }
    }
}

} // namespace
