// The category tree under the pointer: a category dragged onto another moves there in the database,
// a drag onto the Trash does not; clips dragged from the list land in the category they are dropped
// on. The tree's pop-up menu and Category Properties as a user sees them.

#include "ProgramOnDesktop.h"

#include <QApplication>
#include <QPalette>

namespace {

// A band of rows painted in the selection colour, in screen coordinates.
struct Band
{
    int left = 0, right = 0, top = 0, bottom = 0;
    int height() const { return bottom - top + 1; }
    int centre() const { return (top + bottom) / 2; }
};

bool isHighlight(QRgb pixel)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor c = QApplication::palette().color(group, QPalette::Highlight);
        if (std::abs(qRed(pixel) - c.red()) + std::abs(qGreen(pixel) - c.green()) + std::abs(qBlue(pixel) - c.blue()) <
            12) {
            return true;
        }
    }
    return false;
}

class CategoryTreeE2E : public ProgramOnDesktop
{
protected:
    static constexpr int kTreeWidth = 200;

    // Snipvault > Snipvault (default), Work > Reports, Home, Notes, Trash
    void SetUp() override
    {
        ProgramOnDesktop::SetUp();
        trash = addCategory(QStringLiteral("Trash"));
        snipvault = addCategory(QStringLiteral("Snipvault"));
        work = addCategory(QStringLiteral("Work"));
        home = addCategory(QStringLiteral("Home"));
        notes = addCategory(QStringLiteral("Notes"));
        reports = addCategory(QStringLiteral("Reports"), work);
        db().FDb()
            .prepare(QStringLiteral("UPDATE CATEGORIES SET PurgeOpts = 'D00030' WHERE ROWID = ?"))
            .bindInt64(1, work)
            .step();
        db().SetSetting(QStringLiteral("TrashCat40"), QString::number(trash));
        db().SetSetting(QStringLiteral("DefCat40"), QString::number(snipvault));
        db().SetSetting(QStringLiteral("VSplit"), QString::number(kTreeWidth)); // wide enough for the names
        clip = addClip(snipvault, QStringLiteral("dragged clip"), "dragged");
        startProgram();
        ASSERT_TRUE(findSelections());
    }

    // The selected rows of the tree (the default category) and of the list (its first clip). The tree is
    // kTreeWidth wide, the list right of it.
    bool findSelections()
    {
        return X11TestSession::waitFor([this] {
            const QRect window = mainRect();
            const QImage image = FProbe.grab(window);
            if (image.isNull()) {
                return false;
            }
            const bool foundTree = findBand(image, 0, kTreeWidth - 4, tree);
            const bool foundList = findBand(image, kTreeWidth + 12, image.width() - 1, list);
            for (Band* b : {&tree, &list}) {
                b->left += window.left();
                b->right += window.left();
                b->top += window.top();
                b->bottom += window.top();
            }
            return foundTree && foundList && tree.height() >= 12;
        });
    }
    // The first rows between the columns from and to with the selection colour across most of them.
    static bool findBand(const QImage& image, int from, int to, Band& band)
    {
        bool inBand = false;
        for (int y = 0; y < image.height(); ++y) {
            int count = 0, left = to, right = from;
            for (int x = from; x <= to; ++x) {
                if (isHighlight(image.pixel(x, y))) {
                    ++count;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            if (count >= (to - from) / 3) {
                if (!inBand) {
                    band = {left, right, y, y};
                    inBand = true;
                }
                band.bottom = y;
            } else if (inBand) {
                return true;
            }
        }
        return inBand;
    }
    // Near the row's right end, clear of the expand buttons of every depth; the tree's lines are 17 high.
    QPoint treeRow(int row) const { return QPoint(tree.right - 12, tree.centre() + (row - 1) * 17); }
    qint64 parentOf(qint64 category)
    {
        return number(QStringLiteral("SELECT ParentID FROM CATEGORIES WHERE ROWID = %1").arg(category));
    }

    qint64 trash = 0, snipvault = 0, work = 0, home = 0, notes = 0, reports = 0, clip = 0;
    Band tree, list;
};

TEST_F(CategoryTreeE2E, ACategoryDraggedOntoAnotherMovesThereAndNotOntoTheTrash)
{
    // Rows: 0 Snipvault, 1 Snipvault, 2 Work (with Reports, closed), 3 Home, 4 Notes, 5 Trash.
    drag(treeRow(4), treeRow(5));
    QThread::msleep(800);
    EXPECT_EQ(parentOf(notes), 0) << "nothing goes into the Trash";
    drag(treeRow(4), treeRow(0));
    QThread::msleep(800);
    EXPECT_EQ(parentOf(notes), 0) << "the top node is already its parent";

    drag(treeRow(2), treeRow(3));
    ASSERT_TRUE(X11TestSession::waitFor([&] { return parentOf(work) == home; })) << "Work is below Home";
    EXPECT_EQ(parentOf(reports), work) << "its sub-category moves with it";
    EXPECT_EQ(parentOf(notes), 0);

    // The tree with its nested categories, its pop-up menu and Category Properties, for the eye.
    click(treeRow(2));
    keys({QStringLiteral("asterisk")}); // opens Home and everything below it
    QThread::msleep(400);
    screenshot(QStringLiteral("tree-nested"), mainRect().adjusted(-6, -24, 6, 6));
    click(treeRow(3), 3);
    QThread::msleep(500);
    screenshot(QStringLiteral("tree-popup"), mainRect().adjusted(-6, -24, 6, 6));
    keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}); // "Category Properties"
    QThread::msleep(700);
    screenshot(QStringLiteral("category-properties"), mainRect().adjusted(-6, -24, 6, 6));
    keys({QStringLiteral("Escape")});
}

TEST_F(CategoryTreeE2E, AClipDraggedFromTheListOntoACategoryMovesThere)
{
    drag(QPoint(list.left + 60, list.centre()), treeRow(4));
    EXPECT_TRUE(X11TestSession::waitFor(
        [&] { return number(QStringLiteral("SELECT CatID FROM CLIPDATA WHERE ROWID = %1").arg(clip)) == notes; }));
}

} // namespace
