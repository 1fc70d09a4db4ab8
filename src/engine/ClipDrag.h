#pragma once
// Clips dragged from the clip list: the MIME type, the dragged ROWIDs, and the category the drop went to.
// The list starts the drag; the category tree takes the drop and reports its category back to the list,
// which moves the clips when its drag ends.

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <optional>
#include <vector>

namespace ClipDrag {

// Only this process reads it.
inline const QString MimeType = QStringLiteral("application/x-snipvault-clips");

// The ROWIDs as decimal text, one a line.
QByteArray encode(const std::vector<qint64>& ids);
// The ROWIDs back; empty when any line is not a positive ROWID.
std::vector<qint64> decode(const QByteArray& data);

} // namespace ClipDrag

// The data of a clip drag. The drop target is told through a const object (a drop event only hands
// out const data), so the report is the one thing that changes after the drag started.
class ClipDragData : public QMimeData
{
    Q_OBJECT
public:
    explicit ClipDragData(const std::vector<qint64>& ids);

    std::vector<qint64> ids() const;

    // The category tree took the drop on this category.
    void reportDrop(qint64 categoryId) const { FDropCategory = categoryId; }
    // The category the drop went to; none when it ended anywhere else.
    std::optional<qint64> dropCategory() const { return FDropCategory; }

private:
    mutable std::optional<qint64> FDropCategory;
};
