#include "ClipPurge.h"

#include "ClipDatabase.h"
#include "ClipDate.h"
#include "EngineError.h"

#include <vector>

namespace {

// The number after the option's letter, or -1 when there is none.
qint64 optionNumber(const QString& option)
{
    if (option.size() < 2)
        return -1;
    bool ok = false;
    const qint64 n = option.mid(1).trimmed().toLongLong(&ok);
    return ok && n >= 0 ? n : -1;
}

// Deletes the listed clips, content first, in one pass over each table: BLOBS has no index on
// ClipID, so deleting clip by clip would read the whole table once per clip. The ids travel as one
// bound JSON array.
void deleteClips(SqliteConnection& db, const std::vector<qint64>& clipIds)
{
    QString ids = QStringLiteral("[");
    for (const qint64 id : clipIds) {
        if (ids.size() > 1)
            ids += u',';
        ids += QString::number(id);
    }
    ids += u']';
    db.prepare(QStringLiteral("DELETE FROM BLOBS WHERE ClipID IN (SELECT value FROM json_each(?))"))
        .bindText(1, ids)
        .step();
    db.prepare(QStringLiteral("DELETE FROM CLIPDATA WHERE ROWID IN (SELECT value FROM json_each(?))"))
        .bindText(1, ids)
        .step();
}

// Days between the clip's time and today's midnight, by calendar, so a change of clocks in
// between does not move a clip across the boundary.
double ageInDays(const QDateTime& clip, const QDate& today)
{
    return double(clip.date().daysTo(today)) - double(clip.time().msecsSinceStartOfDay()) / 86400000.0;
}

} // namespace

PurgeCounts PurgeClips(ClipDatabase& database, const QDate& today, const QLocale& locale)
{
    SqliteConnection& db = database.FDb();
    PurgeCounts counts;

    // Collect first: deleting while the select is still stepping would disturb it.
    std::vector<qint64> aged;
    {
        SqliteStatement rows = db.prepare(QStringLiteral(
            "SELECT CLIPDATA.DATE, CLIPDATA.ROWID, CATEGORIES.PURGEOPTS, CATEGORIES.ROWID FROM CLIPDATA, "
            "CATEGORIES WHERE CLIPDATA.CATID=CATEGORIES.ROWID"));
        while (rows.step() == StepResult::Row) {
            const QString option = rows.columnText(2);
            if (!option.startsWith(u'D'))
                continue;
            const qint64 days = optionNumber(option);
            if (days < 0)
                continue;
            const std::optional<QDateTime> date = ClipDate::parse(rows.columnText(0), locale);
            if (!date)
                continue;
            if (ageInDays(*date, today) > double(days))
                aged.push_back(rows.columnInt64(1));
        }
    }
    if (!aged.empty()) {
        deleteClips(db, aged);
        counts.byAge = int(aged.size());
    }

    struct Limit
    {
        qint64 catId;
        qint64 keep;
    };
    std::vector<Limit> limits;
    {
        SqliteStatement cats = db.prepare(QStringLiteral("SELECT PURGEOPTS, ROWID FROM CATEGORIES"));
        while (cats.step() == StepResult::Row) {
            const QString option = cats.columnText(0);
            const qint64 keep = optionNumber(option);
            if (option.startsWith(u'L') && keep >= 0)
                limits.push_back({cats.columnInt64(1), keep});
        }
    }
    for (const Limit& limit : limits) {
        const QString older =
            QStringLiteral("SELECT ROWID FROM CLIPDATA WHERE CatID = ?1 AND ROWID NOT IN "
                           "(SELECT ROWID FROM CLIPDATA WHERE CatID = ?1 ORDER BY ROWID DESC LIMIT ?2)");
        SqliteStatement count = db.prepare(QStringLiteral("SELECT COUNT(*) FROM (") + older + u')');
        count.bindInt64(1, limit.catId).bindInt64(2, limit.keep);
        count.step();
        const int removed = int(count.columnInt64(0));
        if (removed == 0)
            continue;
        db.prepare(QStringLiteral("DELETE FROM BLOBS WHERE ClipID IN (") + older + u')')
            .bindInt64(1, limit.catId)
            .bindInt64(2, limit.keep)
            .step();
        db.prepare(QStringLiteral("DELETE FROM CLIPDATA WHERE ROWID IN (") + older + u')')
            .bindInt64(1, limit.catId)
            .bindInt64(2, limit.keep)
            .step();
        counts.byCount += removed;
    }
    return counts;
}
