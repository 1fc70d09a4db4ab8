#pragma once
// The local atom table: names (compared without regard to case) to 16-bit ids with reference
// counts, string atoms from 0xC000, "#n" as the integer atom n.

#include <QMap>
#include <QString>
#include <optional>

class AtomTable
{
public:
    quint16 addAtom(const QString& name);
    bool deleteAtom(quint16 atom);
    quint16 findAtom(const QString& name) const;
    QString atomName(quint16 atom) const;

private:
    struct Entry
    {
        QString name;
        int references = 0;
    };
    static std::optional<quint16> integerAtom(const QString& name);

    QMap<quint16, Entry> FAtoms;
};
