#pragma once
// The editor's case commands. Only the 52 letters A-Z and a-z change; every other character stays,
// so a text keeps its length.

#include <QString>
#include <QStringView>

class QTextCursor;

enum class CaseChange
{
    Upper,
    Lower,
    Mixed,  // lower case, then the first letter of every run of a-z upper case
    Toggle, // a-z and A-Z swap
};

namespace TextCase {

QString UpperCaseText(QStringView text);
QString LowerCaseText(QStringView text);
// "don't stop-me 2nd" becomes "Don'T Stop-Me 2Nd": any character outside a-z ends a run.
QString MixedCaseText(QStringView text);
QString ToggleCaseText(QStringView text);
QString changed(QStringView text, CaseChange change);

// Changes the letters of the cursor's selection, or with none of the whole document; every format,
// picture and table stays, and so does the selection. One undo step.
void ChangeCase(QTextCursor& cursor, CaseChange change);

} // namespace TextCase
