#pragma once
// The clip list (lstDetails): one row per clip of the shown category, newest first.

#include "ClipListView.h"

#include <QTreeWidget>

struct AppSettings;
class CommandView;
class ImageList;

class ClipListControl : public QTreeWidget, public ClipListView
{
    Q_OBJECT
public:
    // images and commands stay owned by the caller and must outlive the list.
    ClipListControl(const ImageList& images, CommandView& commands, QWidget* parent = nullptr);

    void showClips(qint64 categoryId, const std::vector<ClipListItem>& rows) override;
    qint64 shownCategoryId() const override { return FShownCategory; }
    int clipListCount() const override { return topLevelItemCount(); }
    void clearClipList() override;
    void insertClipItem(int position, const ClipListItem& item) override;
    void selectFirstClip() override;
    void DeselectAllClips() override;
    void showFirstClip() override;
    void resetLastShownIndex() override { LastShownIndex = -1; }
    QString selectedClipId() const override;
    void setClipKind(const QString& clipId, const QString& kind, int imageIndex) override;

    void applySettings(const AppSettings& settings);
    // The commands that follow the selection.
    void lstDetailsClick();

    // The row last shown by the click handler; -1 when none.
    int LastShownIndex = -1;

private:
    QTreeWidgetItem* makeRow(const ClipListItem& item) const;

    const ImageList& FImages;
    CommandView& FCommands;
    qint64 FShownCategory = -1;
};
