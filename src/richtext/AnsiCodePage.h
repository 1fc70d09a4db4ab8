#pragma once
// The system ANSI code page, fixed to Windows-1252 whatever the locale.

#include <QByteArray>
#include <QString>

namespace AnsiCodePage {

// Characters the code page cannot represent become "?".
QByteArray fromUnicode(QStringView text);
QString toUnicode(QByteArrayView bytes);
// toUnicode() added to the end of out, without a string of its own.
void appendUnicode(QString& out, QByteArrayView bytes);
// The byte for a character, or -1 when the code page has none.
int byteFor(char16_t c);
bool canEncode(QStringView text);

} // namespace AnsiCodePage
