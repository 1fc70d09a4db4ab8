#pragma once
// The keys and values of one registry hive in memory; both registry implementations keep theirs here.

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class RegistryStore
{
public:
    static QString normalizedKey(const QString& keyPath);

    bool keyExists(const QString& keyPath) const;
    void createKey(const QString& keyPath);
    std::optional<QString> read(const QString& keyPath, const QString& name) const;
    void write(const QString& keyPath, const QString& name, const QString& value);
    bool remove(const QString& keyPath, const QString& name);
    QStringList valueNames(const QString& keyPath) const;

    // INI-like text: "[key]" lines, then "name=value" lines with \\, \n, \r and \= escaped.
    QByteArray serialize() const;
    static RegistryStore parse(const QByteArray& text);

private:
    struct Key
    {
        QString displayPath;
        // value name folded to upper case -> (name as written, value)
        QMap<QString, std::pair<QString, QString>> values;
    };
    QMap<QString, Key> FKeys; // normalised path -> key
};
