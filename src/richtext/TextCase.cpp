#include "TextCase.h"

#include "RichEditBuffer.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

bool isLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

bool isUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

template <typename Map> QString mapped(QStringView text, Map map)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out[i] = QChar(map(text[i].unicode()));
    }
    return out;
}

} // namespace

namespace TextCase {

QString UpperCaseText(QStringView text)
{
    return mapped(text, [](char16_t c) { return isLower(c) ? char16_t(c - 32) : c; });
}

QString LowerCaseText(QStringView text)
{
    return mapped(text, [](char16_t c) { return isUpper(c) ? char16_t(c + 32) : c; });
}

QString MixedCaseText(QStringView text)
{
    QString out = LowerCaseText(text);
    bool inRun = false;
    for (QChar& ch : out) {
        const char16_t c = ch.unicode();
        if (isLower(c)) {
            if (!inRun) {
                ch = QChar(char16_t(c - 32));
            }
            inRun = true;
        } else {
            inRun = false;
        }
    }
    return out;
}

QString ToggleCaseText(QStringView text)
{
    return mapped(text, [](char16_t c) {
        if (isLower(c)) {
            return char16_t(c - 32);
        }
        return isUpper(c) ? char16_t(c + 32) : c;
    });
}

QString changed(QStringView text, CaseChange change)
{
    switch (change) {
    case CaseChange::Upper:
        return UpperCaseText(text);
    case CaseChange::Lower:
        return LowerCaseText(text);
    case CaseChange::Mixed:
        return MixedCaseText(text);
    case CaseChange::Toggle:
        break;
    }
    return ToggleCaseText(text);
}

void ChangeCase(QTextCursor& cursor, CaseChange change)
{
    if (cursor.hasSelection()) {
        // The selection's own text: paragraph breaks stay paragraph breaks.
        cursor.insertText(changed(cursor.selectedText(), change));
        return;
    }
    QTextDocument* document = cursor.document();
    const QString text = changed(RichText::plainText(*document), change);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.setCharFormat(QTextCharFormat());
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.insertText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")), QTextCharFormat());
    cursor.endEditBlock();
}

} // namespace TextCase
