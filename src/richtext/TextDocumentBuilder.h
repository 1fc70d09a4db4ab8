#pragma once
// Builds a QTextDocument at a cursor for the RTF reader. A table's content waits until the table is
// complete: a QTextTable that grows a row at a time revisits all its cells for every row it gains,
// so the table is inserted once at its final size and its content written into it then. A long
// table can go in as pieces of a few hundred cells, consecutive tables that the writer joins again:
// Qt lays a table out in one go, but a document of many small ones a piece at a time.

#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTextFormat>
#include <QTextLength>
#include <QTextList>
#include <deque>
#include <vector>

class QTextTable;

class TextDocumentBuilder
{
public:
    // cellsPerTable > 0: a table of more cells goes in as pieces of as many whole rows as hold about
    // that many cells, at least one row each (the last piece the rest).
    explicit TextDocumentBuilder(QTextCursor& cursor, int cellsPerTable = 0);
    TextDocumentBuilder(const TextDocumentBuilder&) = delete;
    TextDocumentBuilder& operator=(const TextDocumentBuilder&) = delete;

    void insertText(const QString& text, const QTextCharFormat& format);
    void insertImage(const QTextImageFormat& format);
    // Starts a new, empty paragraph after the current one.
    void insertBlock();
    void setBlockFormat(const QTextBlockFormat& format);

    // Lists are named by handles, valid until the document drops the list.
    int createList(const QTextListFormat& format); // the current paragraph becomes its first item
    void addToList(int handle);                    // the current paragraph joins the list
    void leaveList();                              // the current paragraph leaves any list

    // A table of one row at the cursor; its cells are filled row by row. left and rights: where the
    // first row starts and where each of its cells ends, in twips, from which a table that goes in as
    // pieces takes its column widths.
    void beginTable(int columns, int left = 0, std::vector<int> rights = {});
    bool inTable() const { return FInTable; }
    int rows() const { return FRows; }
    int columns() const { return FColumns; }
    void appendRow() { ++FRows; }
    void appendColumn() { ++FColumns; }
    // What follows goes to the end of that cell; cells are filled in order (row by row).
    void moveToCell(int row, int column);
    // Inserts the table and its content; the cursor goes to the paragraph after it.
    void endTable();
    // Inserts a table still open, leaving the cursor where its content ended.
    void finish();

private:
    enum class Op
    {
        Text,
        Image,
        Block,
        BlockFormat,
        CreateList,
        AddToList,
        LeaveList,
        MoveToCell
    };
    struct Step
    {
        Op op;
        int a = 0;
        int b = 0;
        QString text;
        QTextFormat format;
    };

    void apply(const Step& step);
    QTextTable* writeTable();
    QTextTable* insertPiece(int firstRow);
    QList<QTextLength> pieceWidths() const;

    QTextCursor& FCursor;
    const int FCellsPerTable;
    int FPieceRows = 0; // of the table being written
    std::vector<QPointer<QTextList>> FListObjects;
    bool FInTable = false;
    int FRows = 0;
    int FColumns = 0;
    int FLeft = 0;
    std::vector<int> FRights;
    std::deque<Step> FSteps; // the open table's content, in document order
};
