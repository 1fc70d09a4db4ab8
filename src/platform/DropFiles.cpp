#include "DropFiles.h"

#include <QtEndian>

namespace {

constexpr int HeaderSize = 20;

void appendInt32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray DropFiles::encode(const QStringList& names)
{
    QByteArray block;
    appendInt32(block, HeaderSize); // pFiles
    appendInt32(block, 0);          // pt.x
    appendInt32(block, 0);          // pt.y
    appendInt32(block, 0);          // fNC
    appendInt32(block, 1);          // fWide
    for (const QString& name : names) {
        for (const QChar c : name) {
            char unit[2];
            qToLittleEndian(c.unicode(), unit);
            block.append(unit, 2);
        }
        block.append(2, '\0');
    }
    block.append(2, '\0');
    return block;
}

QStringList DropFiles::decode(const QByteArray& block)
{
    QStringList names;
    if (block.size() < HeaderSize) {
        return names;
    }
    const quint32 offset = qFromLittleEndian<quint32>(block.constData());
    const bool wide = qFromLittleEndian<quint32>(block.constData() + 16) != 0;
    if (offset > quint32(block.size())) {
        return names;
    }
    qsizetype pos = offset;
    if (wide) {
        QString name;
        for (; pos + 1 < block.size(); pos += 2) {
            const char16_t unit = qFromLittleEndian<quint16>(block.constData() + pos);
            if (unit != 0) {
                name.append(QChar(unit));
                continue;
            }
            if (name.isEmpty()) {
                break;
            }
            names << name;
            name.clear();
        }
    } else {
        QByteArray name;
        for (; pos < block.size(); ++pos) {
            const char byte = block.at(pos);
            if (byte != 0) {
                name.append(byte);
                continue;
            }
            if (name.isEmpty()) {
                break;
            }
            names << QString::fromLatin1(name);
            name.clear();
        }
    }
    return names;
}
