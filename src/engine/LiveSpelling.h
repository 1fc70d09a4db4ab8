#pragma once
// Live checking: misspelled words of a document are underlined as they are typed. The underline is
// a format of the layout only, so the document's content and its modified state never change.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class SpellChecker;

class LiveSpelling : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    LiveSpelling(SpellChecker& checker, QObject* parent = nullptr);

    // Attaches to a document (or detaches with null); the checker's changes re-check it.
    void attach(QTextDocument* document);
    static QTextCharFormat misspelledFormat();

protected:
    void highlightBlock(const QString& text) override;

private:
    void recheck();

    SpellChecker& FChecker;
    QTextCharFormat FFormat;
};
