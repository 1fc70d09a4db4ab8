#pragma once
// The category picker: a small tool window with a copy of the category tree. A double-click on a
// category moves the clip selected in the list there (mode 1) or makes it the default (mode 2).

#include <QDialog>

class ClipVault;
class ImageList;
class etCategories;

class TfrmMoveClip : public QDialog
{
    Q_OBJECT

public:
    // images is the main tree's image list; it must outlive the picker.
    TfrmMoveClip(ClipVault& vault, const ImageList* images, QWidget* owner);

    // PickMode::MoveClip or PickMode::SetDefault.
    int PickMode = 1;

    etCategories* tree() const { return FTree; }
    // Puts the picker's bottom-right corner at the point, inside the available area of its screen.
    void placeAt(const QPoint& point);

    void FormShow();
    void etCategoriesDblClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ClipVault& FVault;
    etCategories* FTree;
    QPoint FPlacedAt;
    bool FPlaced = false;
};
