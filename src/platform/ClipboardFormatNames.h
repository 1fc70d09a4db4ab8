#pragma once
// Registered clipboard format names and their ids (0xC000 and above, one per name in any case).

#include <QMap>
#include <QString>

class ClipboardFormatNames
{
public:
    quint32 registerName(const QString& name)
    {
        const QString key = name.toUpper();
        if (const auto it = FIds.constFind(key); it != FIds.cend()) {
            return *it;
        }
        const quint32 id = 0xC000 + quint32(FIds.size());
        FIds.insert(key, id);
        FNames.insert(id, name);
        return id;
    }
    QString name(quint32 id) const { return FNames.value(id); }

private:
    QMap<QString, quint32> FIds;
    QMap<quint32, QString> FNames;
};
