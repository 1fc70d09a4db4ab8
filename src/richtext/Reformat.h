#pragma once
// Reformat of a clip: every run of blanks shrinks to one blank and a paragraph that begins with a
// blank joins the one before it. The first character is never looked at, so blanks that start the
// text keep their first two.

#include <QString>
#include <vector>

class QTextDocument;

namespace Reformat {

// The positions to delete, ascending, in text whose paragraph breaks are one character (U+2029,
// as QTextDocument counts them): each blank or paragraph break that is followed by a blank.
std::vector<int> deletions(QStringView text);
// Deletes them from the document in one undo step; returns how many went.
int ReformatDocument(QTextDocument& document);

} // namespace Reformat
