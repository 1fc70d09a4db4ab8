#pragma once
// Clips dragged from the clip list, inside the program only: their ids, and the category the drop
// side put them into.

#include <QMimeData>
#include <optional>
#include <vector>

class ClipDragData : public QMimeData
{
    Q_OBJECT
public:
    static QString mimeType() { return QStringLiteral("application/x-snipvault-clips"); }

    explicit ClipDragData(std::vector<qint64> ids)
        : FIds(std::move(ids))
    {
        QByteArray text;
        for (qint64 id : FIds) {
            text += QByteArray::number(id) + '\n';
        }
        setData(mimeType(), text);
    }

    const std::vector<qint64>& clipIds() const { return FIds; }

    // The drop side (the category tree) tells which category accepted the clips.
    void setDropCategory(qint64 categoryId) { FDropCategory = categoryId; }
    std::optional<qint64> dropCategory() const { return FDropCategory; }

private:
    std::vector<qint64> FIds;
    std::optional<qint64> FDropCategory;
};
