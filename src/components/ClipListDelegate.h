#pragma once
// How the clip list draws a cell: one line of 19 pixels whatever the text, and addresses as links.

#include <QColor>
#include <QStyledItemDelegate>

class ClipListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 19;

    explicit ClipListDelegate(QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Links on or off ("DisableURLs") and their colour ("URLColor").
    void setLinks(bool shown, const QColor& color);
    bool linksShown() const { return FLinks; }
    const QColor& linkColor() const { return FLinkColor; }

    // Where a cell's link text is drawn; empty when the cell shows no link.
    QRect anchorRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool isLink(const QModelIndex& index) const;

    bool FLinks = true;
    QColor FLinkColor = Qt::blue;
};
