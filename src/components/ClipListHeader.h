#pragma once
// The clip list's header: the sort indicator at the left of the sorted column's caption.

#include <QHeaderView>

class ClipListHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit ClipListHeader(QWidget* parent = nullptr);

    // -1 shows no indicator.
    void setSortSection(int section, bool descending);
    int sortSection() const { return FSection; }
    bool sortDescending() const { return FDescending; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int FSection = -1;
    bool FDescending = false;
};
