#include "richtext/TextDocumentBuilder.h"

#include "richtext/RichEditBuffer.h"

#include <QTextBlock>
#include <QTextTable>

TextDocumentBuilder::TextDocumentBuilder(QTextCursor& cursor, int cellsPerTable)
    : FCursor(cursor)
    , FCellsPerTable(cellsPerTable)
{}

void TextDocumentBuilder::insertText(const QString& text, const QTextCharFormat& format)
{
    if (FInTable) {
        FSteps.push_back(Step{Op::Text, 0, 0, text, format});
    } else {
        FCursor.insertText(text, format);
    }
}

void TextDocumentBuilder::insertImage(const QTextImageFormat& format)
{
    if (FInTable) {
        FSteps.push_back(Step{Op::Image, 0, 0, {}, format});
    } else {
        FCursor.insertImage(format);
    }
}

void TextDocumentBuilder::insertBlock()
{
    if (FInTable) {
        FSteps.push_back(Step{Op::Block});
    } else {
        FCursor.insertBlock(QTextBlockFormat{}, QTextCharFormat{});
    }
}

void TextDocumentBuilder::setBlockFormat(const QTextBlockFormat& format)
{
    if (FInTable) {
        FSteps.push_back(Step{Op::BlockFormat, 0, 0, {}, format});
    } else {
        FCursor.setBlockFormat(format);
    }
}

int TextDocumentBuilder::createList(const QTextListFormat& format)
{
    const int handle = int(FListObjects.size());
    FListObjects.emplace_back();
    if (FInTable) {
        FSteps.push_back(Step{Op::CreateList, handle, 0, {}, format});
    } else {
        FListObjects.back() = FCursor.createList(format);
    }
    return handle;
}

void TextDocumentBuilder::addToList(int handle)
{
    if (FInTable) {
        FSteps.push_back(Step{Op::AddToList, handle});
    } else {
        apply(Step{Op::AddToList, handle});
    }
}

void TextDocumentBuilder::leaveList()
{
    if (FInTable) {
        FSteps.push_back(Step{Op::LeaveList});
    } else {
        apply(Step{Op::LeaveList});
    }
}

void TextDocumentBuilder::beginTable(int columns, int left, std::vector<int> rights)
{
    FInTable = true;
    FRows = 1;
    FColumns = columns;
    FLeft = left;
    FRights = std::move(rights);
    FSteps.clear();
    FSteps.push_back(Step{Op::MoveToCell, 0, 0});
}

void TextDocumentBuilder::moveToCell(int row, int column)
{
    FSteps.push_back(Step{Op::MoveToCell, row, column});
}

void TextDocumentBuilder::endTable()
{
    if (!FInTable) {
        return;
    }
    QTextTable* table = writeTable();
    FCursor = table->lastCursorPosition();
    FCursor.movePosition(QTextCursor::NextBlock);
}

void TextDocumentBuilder::finish()
{
    if (FInTable) {
        writeTable();
    }
}

QTextTable* TextDocumentBuilder::writeTable()
{
    FInTable = false;
    // A piece of so many cells, not rows: Qt's time for a piece goes with its cells, so a wide table
    // costs no more a piece than a narrow one.
    FPieceRows = FCellsPerTable > 0 ? std::max(1, FCellsPerTable / FColumns) : FRows;
    const int pieceRows = FPieceRows;
    std::vector<QTextTable*> pieces{insertPiece(0)};
    // The next piece goes into the paragraph after the one before.
    const auto insertPieceAfter = [&](QTextTable* before) {
        FCursor = before->lastCursorPosition();
        FCursor.movePosition(QTextCursor::NextBlock);
        return insertPiece(int(pieces.size()) * pieceRows);
    };
    // Cells are filled in order and everything goes in at the cursor, so the cursor is always at the
    // end of the cell it fills and each cell after it in the same piece is still one character, the
    // cell's mark. The next piece is inserted when the first of its cells is reached.
    int cell = 0; // in the last piece
    bool inOrder = true;
    for (const Step& step : FSteps) {
        if (step.op == Op::MoveToCell) {
            const int piece = step.a / pieceRows;
            const int row = step.a % pieceRows;
            const int next = row * FColumns + step.b;
            const int last = int(pieces.size()) - 1;
            if (piece > last) {
                while (int(pieces.size()) <= piece) {
                    pieces.push_back(insertPieceAfter(pieces.back()));
                }
                FCursor = pieces.back()->cellAt(row, step.b).lastCursorPosition();
            } else if (inOrder && piece == last && next >= cell) {
                FCursor.setPosition(FCursor.position() + (next - cell));
            } else {
                inOrder = false;
                FCursor = pieces[size_t(piece)]->cellAt(row, step.b).lastCursorPosition();
            }
            cell = next;
        } else {
            apply(step);
        }
    }
    // Pieces no cell reached (rows left empty) still go in.
    while (int(pieces.size()) * pieceRows < FRows) {
        pieces.push_back(insertPieceAfter(pieces.back()));
    }
    FSteps.clear();
    return pieces.back();
}

// The piece of the open table that starts at firstRow, at the cursor; every piece after the first
// is marked as carrying on the rows of the one before.
QTextTable* TextDocumentBuilder::insertPiece(int firstRow)
{
    const int rows = std::min(FPieceRows, FRows - firstRow);
    QTextTableFormat format;
    if (firstRow > 0) {
        format.setProperty(RichText::kTableContinuesProperty, true);
    }
    if (FPieceRows < FRows) {
        // Each piece would size its columns by its own cells: the same widths for all line them up.
        format.setColumnWidthConstraints(pieceWidths());
        format.setProperty(RichText::kTablePieceWidthsProperty, true);
    }
    return FCursor.insertTable(rows, FColumns, format);
}

// Shares of the width as the first row's cells have them, or even shares where its cells do not
// describe the table: shares, so that the table fits the window as one sized by its cells would.
QList<QTextLength> TextDocumentBuilder::pieceWidths() const
{
    std::vector<int> cells;
    int from = FLeft;
    for (int right : FRights) {
        if (right <= from) {
            break;
        }
        cells.push_back(right - from);
        from = right;
    }
    const qreal whole = from - FLeft;
    QList<QTextLength> widths;
    if (int(cells.size()) != FColumns) {
        return QList<QTextLength>(FColumns, QTextLength(QTextLength::PercentageLength, 100.0 / FColumns));
    }
    for (int cell : cells) {
        widths.append(QTextLength(QTextLength::PercentageLength, 100.0 * cell / whole));
    }
    return widths;
}

void TextDocumentBuilder::apply(const Step& step)
{
    switch (step.op) {
    case Op::Text:
        FCursor.insertText(step.text, step.format.toCharFormat());
        break;
    case Op::Image:
        FCursor.insertImage(step.format.toImageFormat());
        break;
    case Op::Block:
        FCursor.insertBlock(QTextBlockFormat{}, QTextCharFormat{});
        break;
    case Op::BlockFormat:
        FCursor.setBlockFormat(step.format.toBlockFormat());
        break;
    case Op::CreateList:
        FListObjects[size_t(step.a)] = FCursor.createList(step.format.toListFormat());
        break;
    case Op::AddToList:
        if (QTextList* list = FListObjects[size_t(step.a)]) {
            list->add(FCursor.block());
        }
        break;
    case Op::LeaveList:
        if (QTextList* list = FCursor.currentList()) {
            list->remove(FCursor.block());
        }
        break;
    case Op::MoveToCell:
        break;
    }
}
