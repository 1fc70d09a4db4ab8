#pragma once
// Case folding of the letters a to z only, as the program compares names and titles.

#include <QString>

inline QString asciiUpper(QStringView s)
{
    QString out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        out[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
    }
    return out;
}

inline bool asciiEqualsIgnoreCase(QStringView a, QStringView b)
{
    return a.size() == b.size() && asciiUpper(a) == asciiUpper(b);
}
