#include "ClipDrag.h"

#include <QList>

namespace ClipDrag {

QByteArray encode(const std::vector<qint64>& ids)
{
    QByteArray data;
    for (qint64 id : ids) {
        data += QByteArray::number(id);
        data += '\n';
    }
    return data;
}

std::vector<qint64> decode(const QByteArray& data)
{
    std::vector<qint64> ids;
    const QList<QByteArray> lines = data.split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        bool ok = false;
        const qint64 id = line.toLongLong(&ok);
        if (!ok || id <= 0) {
            return {};
        }
        ids.push_back(id);
    }
    return ids;
}

} // namespace ClipDrag

ClipDragData::ClipDragData(const std::vector<qint64>& ids)
{
    setData(ClipDrag::MimeType, ClipDrag::encode(ids));
}

std::vector<qint64> ClipDragData::ids() const
{
    return ClipDrag::decode(data(ClipDrag::MimeType));
}
