#pragma once
// Icons by index, as the tree and list controls refer to images.

#include <QIcon>
#include <vector>

class QStyle;

class ImageList
{
public:
    void add(const QIcon& icon) { FIcons.push_back(icon); }
    void set(int index, const QIcon& icon);
    int count() const { return int(FIcons.size()); }
    // A null icon for an index the list does not hold (-1 included).
    QIcon icon(int index) const;

    // The main window's image list: categories (0 other, 2 default, 3 Trash, 15 top node) and clip kinds
    // (8 text, 9 bitmap, 10 with an address, 16 file list, 17 metafile).
    static ImageList mainImages(const QStyle* style);

private:
    std::vector<QIcon> FIcons;
};
