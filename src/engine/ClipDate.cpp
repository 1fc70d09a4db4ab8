#include "ClipDate.h"

namespace {

const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

} // namespace

namespace ClipDate {

QString longTimeFormat(const QLocale& locale)
{
    QString f = locale.timeFormat(QLocale::LongFormat);
    // Drop the zone field ("t", "tt", ...) outside quoted literals and the blanks around it.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return out.simplified();
}

QString format(const QDateTime& time, const QLocale& locale)
{
    if (!time.isValid())
        return {};
    return time.toString(kDateFormat) + u' ' + locale.toString(time.time(), longTimeFormat(locale));
}

std::optional<QDateTime> parse(const QString& text, const QLocale& locale)
{
    const QString s = text.trimmed();
    const qsizetype blank = s.indexOf(u' ');
    const QDate date = QDate::fromString(blank < 0 ? s : s.left(blank), kDateFormat);
    if (!date.isValid())
        return std::nullopt;
    if (blank < 0)
        return QDateTime(date, QTime(0, 0));
    const QString timeText = s.mid(blank + 1).trimmed();
    for (const QString& f :
         {longTimeFormat(locale), QStringLiteral("HH:mm:ss"), QStringLiteral("H:mm:ss"), QStringLiteral("HH:mm")}) {
        const QTime time = locale.toTime(timeText, f);
        if (time.isValid())
            return QDateTime(date, time);
    }
    const QTime c = QLocale::c().toTime(timeText, QStringLiteral("h:mm:ss AP"));
    if (c.isValid())
        return QDateTime(date, c);
    return std::nullopt;
}

QString displayText(const QDateTime& time, const QLocale& locale)
{
    return locale.toString(time.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(time.time(), QLocale::ShortFormat);
}

QString displayText(const QString& stored, const QLocale& locale)
{
    const std::optional<QDateTime> time = parse(stored, locale);
    return time ? displayText(*time, locale) : stored;
}

} // namespace ClipDate
