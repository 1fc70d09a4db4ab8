#pragma once
// Stored lists (rule order, replacement pairs, backup list) are texts of lines.

#include <QString>
#include <QStringList>

// Splits at CR, LF or CR LF; a line end at the very end starts no further line.
inline QStringList SplitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start).toString());
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < text.size())
        lines.append(text.mid(start).toString());
    return lines;
}

// SplitLines(text).join(u'\n') in one pass, as a memo shows a text: each CR, LF or CR LF becomes LF,
// and a line end at the very end goes (a clip's notes can be megabytes of a page's source).
inline QString LinesJoinedByLf(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            continue;
        }
        out.append(text.sliced(start, i - start));
        out.append(u'\n');
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
        }
        start = i + 1;
    }
    out.append(text.sliced(start));
    if (out.endsWith(u'\n')) {
        out.chop(1);
    }
    return out;
}

// Every line followed by CR LF, as the program stores lists.
inline QString JoinLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}
