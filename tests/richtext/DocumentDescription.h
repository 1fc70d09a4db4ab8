#pragma once
// A line-per-run description of a document's text and formats, to compare documents in tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTextDocument>

QString describeDocument(const QTextDocument& document);

inline QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(SNIPVAULT_TEST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
