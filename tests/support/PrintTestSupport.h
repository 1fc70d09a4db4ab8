#pragma once
// What the printing tests share: the pages of a PDF read back with pdftotext, and answers for the
// next print dialog, given through its own controls as a user would.

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

struct PdfWord
{
    QString text;
    QRectF box; // in points, from the sheet's top-left corner
};

struct PdfPage
{
    QSizeF size; // in points
    std::vector<PdfWord> words;

    // The words in reading order, separated by single spaces.
    QString text() const;
    // The first word with this text; null box when there is none.
    PdfWord word(const QString& text) const;
};

// Every page of the file with its words; empty when the file cannot be read.
std::vector<PdfPage> readPdf(const QString& path);

struct PrintDialogAnswer
{
    QString printer;  // the entry of the printer list; empty keeps the one selected
    QString fileName; // with "Print to File (PDF)"
    int fromPage = 0; // 0: all pages
    int toPage = 0;
    int copies = 1;
    bool cancel = false;
    // How long the dialog is waited for; work before it may take longer than the usual ten seconds.
    int waitMs = 10000;
};

// Answers the next print dialog that opens (once the event loop runs).
void answerNextPrintDialog(const PrintDialogAnswer& answer);
// What the last answered dialog offered: its page range limits and the printers it listed.
struct PrintDialogOffer
{
    int minPage = 0;
    int maxPage = 0;
    bool rangeEnabled = false;
    QStringList printers;
};
PrintDialogOffer lastPrintDialogOffer();
// The number of print dialogs answered so far.
int printDialogsAnswered();
