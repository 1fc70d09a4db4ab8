#pragma once
// Clips of the sizes users keep, for the benchmarks: names of 20 to 200 characters from a sentence,
// dates over seven years, 40 source windows, every fifth clip with an address.

#include "SqliteStatement.h"

#include <QString>

namespace BenchClips {

// The categories of a new database: the Trash (1) and the default category "Snipvault" (2).
inline void addStartCategories(SqliteConnection& sql)
{
    sql.execute(QStringLiteral("INSERT INTO CATEGORIES VALUES (0, 'Trash', 'N00000'), (0, 'Snipvault', 'N00000');"
                               "INSERT INTO SETTINGS VALUES ('TrashCat40', '1'), ('DefCat40', '2');"));
}

// Adds count clips to the category inside the caller's transaction; number starts their numbering.
inline void addClips(SqliteConnection& sql, qint64 categoryId, int count, int number = 1)
{
    SqliteStatement clip = sql.prepare(QStringLiteral(
        "INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    SqliteStatement blob = sql.prepare(QStringLiteral("INSERT INTO BLOBS (ClipID, ITEM) VALUES (?, ?)"));
    const QByteArray content = QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1252 some clip text of a usual size\\par}");
    const QString words = QStringLiteral(
        "The quick brown fox jumps over the lazy dog while the clipboard keeps every copy for later use, "
        "filed into categories by the rules the user wrote, with the address of the page it came from.");
    for (int i = number; i < number + count; ++i) {
        const int length = 20 + int((quint32(i) * 2654435761u) % 181);
        clip.bindInt64(1, categoryId)
            .bindText(2, QStringLiteral("%1 ").arg(i) + words.left(length))
            .bindInt64(3, content.size())
            .bindText(4, QStringLiteral("%1/%2/20%3 %4:%5:07")
                             .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                             .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                             .arg(20 + i % 7)
                             .arg(i % 24, 2, 10, QLatin1Char('0'))
                             .arg(i % 60, 2, 10, QLatin1Char('0')))
            .bindText(5, QStringLiteral("Editor %1 - notes.txt").arg(i % 40))
            .bindText(6, i % 10 == 0 ? QStringLiteral("Text") : QStringLiteral("RTF"))
            .bindText(7, i % 5 == 0 ? QStringLiteral("https://example.org/articles/%1").arg(i) : QString())
            .step();
        clip.reset();
        blob.bindInt64(1, sql.lastInsertRowId()).bindBlob(2, content).step();
        blob.reset();
    }
}

} // namespace BenchClips
