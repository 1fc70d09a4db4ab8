#include "LiveSpelling.h"

#include "SpellChecker.h"
#include "SpellWords.h"

LiveSpelling::LiveSpelling(SpellChecker& checker, QObject* parent)
    : QSyntaxHighlighter(parent)
    , FChecker(checker)
    , FFormat(misspelledFormat())
{
    connect(&FChecker, &SpellChecker::changed, this, &LiveSpelling::recheck);
}

QTextCharFormat LiveSpelling::misspelledFormat()
{
    QTextCharFormat f;
    f.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    f.setUnderlineColor(Qt::red);
    return f;
}

void LiveSpelling::attach(QTextDocument* doc)
{
    if (doc != document()) {
        setDocument(doc);
    }
}

void LiveSpelling::recheck()
{
    if (document()) {
        rehighlight();
    }
}

void LiveSpelling::highlightBlock(const QString& text)
{
    // Until the dictionary is loaded nothing is marked; its arrival checks everything again.
    if (text.isEmpty() || !FChecker.isReady()) {
        return;
    }
    SpellWords::forEachWord(text, FChecker.options(), [&](SpellWord w) {
        if (!FChecker.isCorrect(QStringView(text).mid(w.start, w.length))) {
            setFormat(int(w.start), int(w.length), FFormat);
        }
    });
}
