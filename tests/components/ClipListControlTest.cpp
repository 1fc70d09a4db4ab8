// The clip list control: its columns, its rows and the commands that follow its selection.

#include "ClipListControl.h"

#include "FakeViews.h"
#include "ImageList.h"

#include <QApplication>
#include <QHeaderView>
#include <gtest/gtest.h>

namespace {

class ClipListControlTest : public ::testing::Test
{
protected:
    ClipListControlTest()
        : images(ImageList::mainImages(QApplication::style()))
        , list(images, commands)
    {
        for (Command c : {Command::mnuCopy, Command::tbCopy}) {
            commands.setCommandEnabled(c, false);
        }
    }
    static ClipListItem row(const QString& name, const QString& window, const QString& type, qint64 id)
    {
        return {name,
                {QStringLiteral("5"), QStringLiteral("date"), window, type, QString(), QString(), QString::number(id)},
                ClipListImageIndex(type, QString())};
    }

    ImageList images;
    FakeCommands commands;
    ClipListControl list;
};

} // namespace

TEST_F(ClipListControlTest, RowsKeepTheColumnOrderOfTheHeader)
{
    const QStringList headers = {"Name", "Size", "Date", "Window", "Type", "URL", "Hotkey", ""};
    ASSERT_EQ(list.columnCount(), headers.size());
    for (int i = 0; i < headers.size(); ++i) {
        EXPECT_EQ(list.headerItem()->text(i), headers[i]);
    }
    EXPECT_TRUE(list.isColumnHidden(7));

    list.showClips(4, {row(QStringLiteral("b"), QStringLiteral("Editor"), QStringLiteral("RTF"), 9),
                       row(QStringLiteral("a"), QStringLiteral("Shell"), QStringLiteral("Text"), 8)});
    ASSERT_EQ(list.clipListCount(), 2);
    QTreeWidgetItem* first = list.topLevelItem(0);
    EXPECT_EQ(first->text(0), QStringLiteral("b"));
    EXPECT_EQ(first->text(3), QStringLiteral("Editor"));
    EXPECT_EQ(first->text(4), QStringLiteral("RTF"));
    EXPECT_EQ(first->text(7), QStringLiteral("9"));
    EXPECT_EQ(list.shownCategoryId(), 4);

    list.insertClipItem(0, row(QStringLiteral("new"), QStringLiteral("W"), QStringLiteral("Text"), 10));
    EXPECT_EQ(list.topLevelItem(0)->text(7), QStringLiteral("10"));
    list.clearClipList();
    EXPECT_EQ(list.clipListCount(), 0);
    EXPECT_EQ(list.shownCategoryId(), -1);
}

TEST_F(ClipListControlTest, CopyFollowsTheSelection)
{
    list.showClips(1, {row(QStringLiteral("a"), QStringLiteral("W"), QStringLiteral("Text"), 3)});
    EXPECT_TRUE(list.selectedClipId().isEmpty());
    list.selectFirstClip();
    EXPECT_EQ(list.selectedClipId(), QStringLiteral("3"));
    EXPECT_EQ(list.LastShownIndex, 0);
    EXPECT_TRUE(commands.isCommandEnabled(Command::mnuCopy));
    EXPECT_TRUE(commands.isCommandEnabled(Command::tbCopy));
    list.clearClipList();
    EXPECT_FALSE(commands.isCommandEnabled(Command::mnuCopy));
    EXPECT_EQ(list.LastShownIndex, -1);
}
