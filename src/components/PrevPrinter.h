#pragma once
// TPreviewPrinter: a document recorded as a list of pages, each drawn against the printer as its
// reference device, with header, footer and page number from TTextOptions; previewed on the screen
// or sent to the printer. It knows nothing of clips.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPrinter>
#include <QRect>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PagePicture;
class Prompts;
class QPaintDevice;
class QPainter;
class QTextDocument;
class Registry;
class RichTextPages;
class TPreviewForm;

enum TDrawStyle
{
    dsStandard,
    dsOwnerDrawFixed,
    dsOwnerDrawVariable
};

enum TPrintPageNumber
{
    pnBottom,
    pnTop,
    pnNone
};

enum TUnits
{
    unInches,
    unCentimeters
};

enum TZoomOption
{
    zoFitToPage,
    zoFitToWidth,
    zoTwoPages,
    zoCustom
};

enum TStatusType
{
    stPaginating,
    stPrinting,
    stPaginationFinished,
    stPrintFinished
};

// The page setup dialog stores these ordinals in its radio buttons.
enum TAlignment
{
    taLeftJustify = 0,
    taRightJustify = 1,
    taCenter = 2
};

enum TPrinterOrientation
{
    poPortrait,
    poLandscape
};

// A font as a print option holds it: the face and its colour.
struct PrintFont
{
    PrintFont() = default;
    PrintFont(const QString& name, int pointSize, bool bold = false, bool italic = false);

    QFont Font;
    QColor Color = Qt::black;

    bool operator==(const PrintFont&) const = default;
};

// The page's texts, fonts, alignments and margins (margins in the printer's Units).
struct TTextOptions
{
    TDrawStyle DrawStyle = dsStandard;
    double MarginLeft = 1.0;
    double MarginTop = 1.0;
    double MarginRight = 1.0;
    double MarginBottom = 1.0;
    PrintFont BodyFont{QStringLiteral("Arial"), 10};
    PrintFont HeaderFont{QStringLiteral("Times New Roman"), 18, true};
    PrintFont FooterFont{QStringLiteral("Times New Roman"), 10, false, true};
    PrintFont PageNumFont = FooterFont;
    QString Header;
    QString Footer;
    double HeaderMargin = 0.5;
    double FooterMargin = 0.75;
    TAlignment HeaderAlign = taCenter;
    TAlignment FooterAlign = taCenter;
    TPrintPageNumber PrintPageNumber = pnBottom;
    TAlignment PageNumAlign = taRightJustify;
    // "%d" stands for the page number.
    QString PageNumText = QStringLiteral("Page %d");

    void Assign(const TTextOptions& source) { *this = source; }
    bool operator==(const TTextOptions&) const = default;
};

// The page-number text with its placeholder replaced: the first "%d" becomes the number and "%%" a
// percent sign; anything else the user typed, other "%" sequences included, stays as it is.
QString FormatPageNumber(const QString& text, int page);

namespace PrinterTexts {
inline const QString Paginating = QStringLiteral("Paginating page %1");
inline const QString PaginationComplete = QStringLiteral("Pagination Complete");
inline const QString Printing = QStringLiteral("Printing page %1");
inline const QString PrintJobComplete = QStringLiteral("Print Job Complete");
inline const QString JobNotStarted = QStringLiteral("The printer could not start the print job.");
inline const QString JobFailed = QStringLiteral("The print job failed.");
} // namespace PrinterTexts

class TPreviewPrinter : public QObject
{
    Q_OBJECT
public:
    // registry holds the page setup's stored defaults; prompts asks the page setup's questions.
    TPreviewPrinter(Registry& registry, Prompts& prompts, QObject* parent = nullptr);
    ~TPreviewPrinter() override;

    // After creation, as a loaded component: the stored page-setup defaults become the options.
    void Loaded();

    TPrinterOrientation Orientation() const { return FOrientation; }
    void setOrientation(TPrinterOrientation orientation) { FOrientation = orientation; }
    const QString& Title() const { return FTitle; }
    void setTitle(const QString& title) { FTitle = title; }
    TTextOptions& TextOptions() { return FTextOptions; }
    const TTextOptions& TextOptions() const { return FTextOptions; }
    void setTextOptions(const TTextOptions& options);
    TUnits Units() const { return FUnits; }
    void setUnits(TUnits units);
    bool ShowGrid() const { return FShowGrid; }
    void setShowGrid(bool on) { FShowGrid = on; }
    TZoomOption ZoomOption() const { return FZoomOption; }
    void setZoomOption(TZoomOption option) { FZoomOption = option; }
    int ZoomVal() const { return FZoomVal; }
    void setZoomVal(int value) { FZoomVal = value; }

    // The printer pages are made against and printed on; its dialogs change it. Made on first use:
    // asking the print system for its printers can take a while.
    QPrinter& Printer() const;
    // A printer is installed (or a file is named to print to); without one pages are US Letter at
    // the screen's resolution.
    bool hasPrinter() const;

    void BeginDoc();
    void NewPage();
    void EndDoc();
    // The current page's painter; none outside a document.
    QPainter* Canvas();
    // The finished pages: while a rich text is still being paginated, not the page in the making.
    int PageCount() const { return int(FPages.size()) - (FPagination ? 1 : 0); }
    // std::out_of_range for an index outside the list.
    const PagePicture& Pages(int index) const;
    void ClearPages();

    // The document replaces the pages, laid out in the margins' body rectangle, or in PageRect (the
    // reference device's pixels) when that is not empty; every page has its frame.
    void PrintRichText(const QTextDocument& document, const QRect& PageRect = QRect());
    // As PrintRichText, but only the first page is made: the others follow from MakeMorePages, or
    // from FinishPages, which everything that needs the whole document calls first.
    void BeginRichText(const QTextDocument& document, const QRect& PageRect = QRect());
    using PageList = std::vector<std::unique_ptr<PagePicture>>;
    struct Metrics
    {
        int dpiX = 0;
        int dpiY = 0;
        int width = 0;
        int height = 0;
        int offsetX = 0;
        int offsetY = 0;
    };
    // The sheet pages are made for: the printer's (its pixels, offsets and the printer as what the
    // text is laid out against), or the screen's when there is no printer.
    struct Sheet
    {
        Metrics metrics;
        QPaintDevice* reference = nullptr;
    };
    struct MadePages
    {
        PageList pages;
        Sheet sheet;
    };
    // What PrintRichText makes of a document, made by the function returned on any thread from a
    // copy of it (RichTextPages::copyOf) that it lays out: the sheet and the options are this
    // printer's as they are now, read here. Until the function and what it made go, nothing may change
    // the printer; the pages become this printer's with adoptPages. It stops early once this printer
    // is going.
    std::function<MadePages(QTextDocument& copy)> richTextPageMaker(const QRect& PageRect = QRect());
    void adoptPages(MadePages made);
    // A copy of document made beforehand (RichTextPages::copyOf, on any thread, then moved to this
    // one), which the pages of document are laid out in while it stays as it is: a big document's
    // copy is made off the window's thread.
    void adoptPrintCopy(const QTextDocument& document, std::unique_ptr<QTextDocument> copy);
    bool Paginating() const { return bool(FPagination); }
    // Makes pages for about milliseconds, at least one; false once the document is complete.
    bool MakeMorePages(int milliseconds);
    void FinishPages();
    // Header, footer and page number on the current page; page is 1-based.
    void DrawPageFrame(int page);
    // One line on the current page with its top at y; font none keeps the page's font.
    void DrawAlignedText(int y, TAlignment alignment, const PrintFont* font, const QString& text);
    // Text with its top-left corner at (x, y), as the page's text is placed.
    void TextOut(int x, int y, const QString& text);

    int UnitsToPixelsX(double value) const;
    int UnitsToPixelsY(double value) const;
    double PixelsToUnitsX(int pixels) const;
    void ReadPageMetrics(const QPaintDevice& device);
    void UpdatePageMetrics();

    int PixelsPerInchX() const { return FPixelsPerInchX; }
    int PixelsPerInchY() const { return FPixelsPerInchY; }
    int PageWidth() const { return FPageWidth; }
    int PageHeight() const { return FPageHeight; }
    int OffsetX() const { return FOffsetX; }
    int OffsetY() const { return FOffsetY; }

    std::unique_ptr<TPreviewForm> CreatePreviewForm();
    void Preview();
    // How the pages shown are made, so the preview can make them again for a new sheet or new
    // options; null when nobody can (the pages then stay as they are).
    void setPageMaker(std::function<void()> make) { FPageMaker = std::move(make); }
    // Makes the pages again; false without a page maker.
    bool RemakePages();
    // The print dialog, then the chosen pages once per copy; false when it was cancelled.
    bool Print();
    // As Print, but the pages are drawn into the printer on another thread while this one goes on:
    // finished runs here once the job is done, with its error or none. Until then nothing may change
    // the printer or the pages. False, with no job, when the dialog was cancelled.
    bool PrintOffThread(std::function<void(std::exception_ptr)> finished);
    // One print job with the pages first to last (indexes); true when it returns.
    bool PrintPages(int first, int last);
    // The page setup dialog on this printer and its options; its result.
    int PageSetup();

    Registry& registry() { return FRegistry; }
    Prompts& prompts() { return FPrompts; }

Q_SIGNALS:
    // Progress of pagination and printing; PageNum is -1 with the two "finished" types.
    void OnStatus(const QString& StatMsg, int PageNum, TStatusType StatusType);

private:
    // The pages and repeats the print dialog asked for.
    struct Job
    {
        int first = 0;
        int last = -1;
        int copies = 1;
        bool toFile = false;
    };
    static Metrics metricsOf(const QPaintDevice& device);
    void setMetrics(const Metrics& metrics);
    // The sheet the next page is made for, read from the printer as it is now.
    Sheet readSheet();
    std::optional<Job> askForJob();
    // The job's copies, as one job into a file or one job each; the printer's copy count is 1 meanwhile.
    // Touches nothing of this object but the printer and the pages: the metrics of the printer the
    // last job was printed on; none when no job was printed.
    std::optional<Metrics> runJob(const Job& job);
    // The repeats of the range go into the one job (a file can hold only one job).
    std::optional<Metrics> printJob(int first, int last, int repeats);
    void startRichText(const QRect& PageRect, const std::function<QTextDocument&()>& copy);
    void applyOrientation();
    // The body rectangle in the reference device's pixels, by way of twips as the layout measures.
    QRect bodyRect(const QRect& pageRect) const;
    bool FormatRichTextPage(RichTextPages& layout, int page, const QRect& body);
    // One page of the rich text being paginated, then the next page begun or the document ended.
    void makeRichTextPage();
    // The copy of source that its pages are laid out in: made once for the document as it stands.
    QTextDocument& printCopy(const QTextDocument& source);
    void forgetPrintCopy();

    Registry& FRegistry;
    Prompts& FPrompts;
    mutable std::unique_ptr<QPrinter> FPrinter;

    TPrinterOrientation FOrientation = poPortrait;
    QString FTitle;
    TTextOptions FTextOptions;
    TUnits FUnits = unInches;
    std::function<void()> FPageMaker;
    bool FShowGrid = false;
    TZoomOption FZoomOption = zoFitToPage;
    int FZoomVal = 100;

    // The rich text being paginated: its layout, body and the number of the page in the making.
    struct Pagination
    {
        std::unique_ptr<RichTextPages> layout;
        QRect body;
        int page = 0;
    };
    std::unique_ptr<Pagination> FPagination;
    std::unique_ptr<QTextDocument> FPrintCopy;
    const QTextDocument* FPrintCopySource = nullptr;
    QMetaObject::Connection FPrintCopyWatch[2];
    std::vector<std::unique_ptr<PagePicture>> FPages;
    std::unique_ptr<QPainter> FCanvas;
    int FPixelsPerInchX = 0;
    int FPixelsPerInchY = 0;
    int FPageWidth = 0;
    int FPageHeight = 0;
    int FOffsetX = 0;
    int FOffsetY = 0;
    bool FPageUsed = false;
    double FUnitFactor = 1.0;
    // The pages are being made against the printer (not the screen).
    bool FReferenceIsPrinter = false;
    // Pages made for a sheet read elsewhere: the printer is not asked.
    std::optional<Sheet> FFixedSheet;
    // Work on other threads that uses the printer: this printer waits for it before it goes.
    class Users;
    const std::unique_ptr<Users> FUsers;
};
