#include "components/PrevPrinter.h"

#include "components/PagePicture.h"
#include "components/PageSetupDlg.h"
#include "components/PrevForm.h"
#include "components/RichTextPages.h"
#include "engine/EngineError.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QTextFrame>
#include <QToolButton>
#include <cmath>

namespace {

constexpr int TwipsPerInch = 1440;

class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

int twipsToPixels(int twips, int dpi)
{
    return int(std::lround(double(twips) * dpi / TwipsPerInch));
}

} // namespace

PrintFont::PrintFont(const QString& name, int pointSize, bool bold, bool italic)
    : Font(name, pointSize)
{
    Font.setBold(bold);
    Font.setItalic(italic);
}

QString FormatPageNumber(const QString& text, int page)
{
    QString result;
    result.reserve(text.size() + 8);
    bool placed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (c == u'%' && next == u'%') {
            result += u'%';
            ++i;
        } else if (c == u'%' && next == u'd' && !placed) {
            result += QString::number(page);
            placed = true;
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

TPreviewPrinter::TPreviewPrinter(Registry& registry, Prompts& prompts, QObject* parent)
    : QObject(parent)
    , FRegistry(registry)
    , FPrompts(prompts)
{}

QPrinter& TPreviewPrinter::Printer() const
{
    if (!FPrinter) {
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (FPrinter->printerName().isEmpty()) {
            // No default queue: the first one the print system lists is the printer.
            const QStringList names = QPrinterInfo::availablePrinterNames();
            if (!names.isEmpty()) {
                FPrinter->setPrinterName(names.first());
            }
        }
        // Qt keeps its own default sheet (A4) whatever the queue holds; the print dialog then offers
        // the queue's, and pages made for one would be printed on the other.
        const QPrinterInfo queue(*FPrinter);
        if (!queue.isNull() && queue.defaultPageSize().isValid()) {
            FPrinter->setPageSize(queue.defaultPageSize());
        }
    }
    return *FPrinter;
}

TPreviewPrinter::~TPreviewPrinter()
{
    ClearPages();
}

void TPreviewPrinter::Loaded()
{
    TPageSetupForm form(*this, nullptr);
    form.ApplyStoredDefaults();
}

void TPreviewPrinter::setTextOptions(const TTextOptions& options)
{
    if (&options != &FTextOptions) {
        FTextOptions.Assign(options);
    }
}

void TPreviewPrinter::setUnits(TUnits units)
{
    FUnits = units;
    FUnitFactor = units == unCentimeters ? 2.54 : 1.0;
}

bool TPreviewPrinter::hasPrinter() const
{
    if (!Printer().outputFileName().isEmpty()) {
        return true;
    }
    return Printer().outputFormat() == QPrinter::NativeFormat && Printer().isValid() &&
           !Printer().printerName().isEmpty();
}

void TPreviewPrinter::applyOrientation()
{
    Printer().setPageOrientation(FOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TPreviewPrinter::ReadPageMetrics(const QPaintDevice& device)
{
    FPixelsPerInchX = device.logicalDpiX();
    FPixelsPerInchY = device.logicalDpiY();
    const auto* printer = dynamic_cast<const QPrinter*>(&device);
    if (!printer) {
        // A display has no sheet: US Letter at its resolution.
        FPageWidth = int(std::lround(8.5 * FPixelsPerInchX));
        FPageHeight = 11 * FPixelsPerInchY;
        FOffsetX = 0;
        FOffsetY = 0;
        return;
    }
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer->pageRect(QPrinter::DevicePixel);
    FPageWidth = int(std::lround(paper.width()));
    FPageHeight = int(std::lround(paper.height()));
    FOffsetX = int(std::lround(printable.left() - paper.left()));
    FOffsetY = int(std::lround(printable.top() - paper.top()));
}

void TPreviewPrinter::UpdatePageMetrics()
{
    if (hasPrinter()) {
        applyOrientation();
        ReadPageMetrics(Printer());
        if (FPageWidth > 0 && FPixelsPerInchX > 0) {
            return;
        }
    }
    ReadPageMetrics(PagePicture(0, 0, QSize()));
}

void TPreviewPrinter::BeginDoc()
{
    ClearPages();
    NewPage();
}

void TPreviewPrinter::NewPage()
{
    FReferenceIsPrinter = false;
    if (hasPrinter()) {
        applyOrientation();
        ReadPageMetrics(Printer());
        FReferenceIsPrinter = FPageWidth > 0 && FPageHeight > 0 && FPixelsPerInchX > 0 && FPixelsPerInchY > 0;
    }
    if (!FReferenceIsPrinter) {
        ReadPageMetrics(PagePicture(0, 0, QSize()));
    }
    FPages.push_back(std::make_unique<PagePicture>(FPixelsPerInchX, FPixelsPerInchY, QSize(FPageWidth, FPageHeight)));

    auto canvas = std::make_unique<QPainter>(FPages.back().get());
    if (FCanvas) {
        canvas->setFont(FCanvas->font());
        canvas->setPen(FCanvas->pen());
        canvas->setBrush(FCanvas->brush());
    } else {
        canvas->setFont(PrintFont(QStringLiteral("Arial"), 10).Font);
        canvas->setBrush(Qt::NoBrush);
    }
    canvas->setBackgroundMode(Qt::TransparentMode);
    // Ending the previous painter closes the previous page's recording.
    FCanvas = std::move(canvas);
    FPageUsed = false;
    const int count = int(FPages.size());
    Q_EMIT OnStatus(PrinterTexts::Paginating.arg(count), count, stPaginating);
}

void TPreviewPrinter::EndDoc()
{
    FCanvas.reset();
    if (!FPageUsed && !FPages.empty()) {
        FPages.pop_back();
    }
    Q_EMIT OnStatus(PrinterTexts::PaginationComplete, -1, stPaginationFinished);
}

QPainter* TPreviewPrinter::Canvas()
{
    if (FCanvas) {
        FPageUsed = true;
    }
    return FCanvas.get();
}

const PagePicture& TPreviewPrinter::Pages(int index) const
{
    return *FPages.at(std::size_t(index));
}

void TPreviewPrinter::ClearPages()
{
    FPagination.reset();
    FCanvas.reset();
    FPages.clear();
}

int TPreviewPrinter::UnitsToPixelsX(double value) const
{
    return int(std::lround(value * FPixelsPerInchX / FUnitFactor));
}

int TPreviewPrinter::UnitsToPixelsY(double value) const
{
    return int(std::lround(value * FPixelsPerInchY / FUnitFactor));
}

double TPreviewPrinter::PixelsToUnitsX(int pixels) const
{
    return double(pixels) / FPixelsPerInchX * FUnitFactor;
}

void TPreviewPrinter::TextOut(int x, int y, const QString& text)
{
    QPainter* canvas = Canvas();
    if (!canvas) {
        return;
    }
    canvas->drawText(QPointF(x, y + canvas->fontMetrics().ascent()), text);
}

void TPreviewPrinter::DrawAlignedText(int y, TAlignment alignment, const PrintFont* font, const QString& text)
{
    QPainter* canvas = Canvas();
    if (!canvas) {
        return;
    }
    const QFont keptFont = canvas->font();
    const QPen keptPen = canvas->pen();
    if (font) {
        canvas->setFont(font->Font);
        canvas->setPen(font->Color);
    }
    const int w = canvas->fontMetrics().horizontalAdvance(text);
    int x = 0;
    switch (alignment) {
    case taLeftJustify:
        x = UnitsToPixelsX(FTextOptions.MarginLeft);
        break;
    case taRightJustify:
        x = FPageWidth - UnitsToPixelsX(FTextOptions.MarginRight) - w;
        break;
    case taCenter:
        x = FPageWidth / 2 - w / 2;
        break;
    }
    TextOut(x, y, text);
    canvas->setFont(keptFont);
    canvas->setPen(keptPen);
}

void TPreviewPrinter::DrawPageFrame(int page)
{
    const TTextOptions& o = FTextOptions;
    const int hy = UnitsToPixelsY(o.HeaderMargin);
    const int fy = FPageHeight - UnitsToPixelsY(o.FooterMargin);
    DrawAlignedText(hy, o.HeaderAlign, &o.HeaderFont, o.Header);
    DrawAlignedText(fy, o.FooterAlign, &o.FooterFont, o.Footer);
    const QString number = FormatPageNumber(o.PageNumText, page);
    switch (o.PrintPageNumber) {
    case pnBottom:
        DrawAlignedText(fy, o.PageNumAlign, &o.PageNumFont, number);
        break;
    case pnTop:
        DrawAlignedText(hy, o.PageNumAlign, &o.PageNumFont, number);
        break;
    case pnNone:
        break;
    }
}

QRect TPreviewPrinter::bodyRect(const QRect& pageRect) const
{
    // Left, top, right, bottom in twips; right and bottom lie just outside, as a page rectangle's do.
    int twips[4];
    if (!pageRect.isEmpty()) {
        twips[0] = pageRect.left() * TwipsPerInch / FPixelsPerInchX;
        twips[1] = pageRect.top() * TwipsPerInch / FPixelsPerInchY;
        twips[2] = (pageRect.left() + pageRect.width()) * TwipsPerInch / FPixelsPerInchX;
        twips[3] = (pageRect.top() + pageRect.height()) * TwipsPerInch / FPixelsPerInchY;
    } else {
        const TTextOptions& o = FTextOptions;
        const double widthInches = double(FPageWidth) / FPixelsPerInchX;
        const double heightInches = double(FPageHeight) / FPixelsPerInchY;
        twips[0] = int(std::lround(o.MarginLeft / FUnitFactor * TwipsPerInch));
        twips[1] = int(std::lround(o.MarginTop / FUnitFactor * TwipsPerInch));
        twips[2] = int(std::lround((widthInches - o.MarginRight / FUnitFactor) * TwipsPerInch));
        twips[3] = int(std::lround((heightInches - o.MarginBottom / FUnitFactor) * TwipsPerInch));
    }
    const QPoint topLeft(twipsToPixels(twips[0], FPixelsPerInchX), twipsToPixels(twips[1], FPixelsPerInchY));
    const QPoint bottomRight(twipsToPixels(twips[2], FPixelsPerInchX), twipsToPixels(twips[3], FPixelsPerInchY));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

void TPreviewPrinter::PrintRichText(const QTextDocument& document, const QRect& PageRect)
{
    BeginRichText(document, PageRect);
    FinishPages();
}

void TPreviewPrinter::BeginRichText(const QTextDocument& document, const QRect& PageRect)
{
    WaitCursor cursor;
    BeginDoc();
    auto pagination = std::make_unique<Pagination>();
    pagination->body = bodyRect(PageRect);
    // Margins that leave no body lay nothing out: the page keeps its frame.
    if (!pagination->body.isEmpty()) {
        pagination->layout =
            std::make_unique<RichTextPages>(printCopy(document), FReferenceIsPrinter ? &Printer() : nullptr,
                                            pagination->body.size(), RichTextPages::Drawing::OnceInOrder);
    }
    FPagination = std::move(pagination);
    makeRichTextPage();
}

void TPreviewPrinter::makeRichTextPage()
{
    Pagination& p = *FPagination;
    DrawPageFrame(p.page + 1);
    const bool more = p.layout && FormatRichTextPage(*p.layout, p.page, p.body);
    ++p.page;
    if (more) {
        // Beginning the next page finishes this one.
        NewPage();
    } else {
        FPagination.reset();
        EndDoc();
    }
}

bool TPreviewPrinter::MakeMorePages(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (FPagination) {
        makeRichTextPage();
        if (clock.elapsed() >= milliseconds) {
            break;
        }
    }
    return Paginating();
}

void TPreviewPrinter::FinishPages()
{
    if (!FPagination) {
        return;
    }
    WaitCursor cursor;
    while (FPagination) {
        makeRichTextPage();
    }
}

QTextDocument& TPreviewPrinter::printCopy(const QTextDocument& source)
{
    // A document's own settings change without a change of its content.
    const auto sameSettings = [](const QTextDocument& a, const QTextDocument& b) {
        const QTextOption& x = a.defaultTextOption();
        const QTextOption& y = b.defaultTextOption();
        return a.defaultFont() == b.defaultFont() && a.indentWidth() == b.indentWidth() &&
               x.alignment() == y.alignment() && x.wrapMode() == y.wrapMode() && x.flags() == y.flags() &&
               x.tabStopDistance() == y.tabStopDistance() && x.tabs() == y.tabs() &&
               x.textDirection() == y.textDirection() && x.useDesignMetrics() == y.useDesignMetrics() &&
               a.rootFrame()->frameFormat() == b.rootFrame()->frameFormat();
    };
    if (FPrintCopy && FPrintCopySource == &source && sameSettings(*FPrintCopy, source)) {
        return *FPrintCopy;
    }
    adoptPrintCopy(source, RichTextPages::copyOf(source));
    return *FPrintCopy;
}

void TPreviewPrinter::adoptPrintCopy(const QTextDocument& source, std::unique_ptr<QTextDocument> copy)
{
    forgetPrintCopy();
    FPrintCopy = std::move(copy);
    FPrintCopySource = &source;
    // Previewing and printing the same clip again lay out the copy made for it, until it changes.
    FPrintCopyWatch[0] = connect(&source, &QTextDocument::contentsChanged, this, &TPreviewPrinter::forgetPrintCopy);
    FPrintCopyWatch[1] = connect(&source, &QObject::destroyed, this, &TPreviewPrinter::forgetPrintCopy);
}

void TPreviewPrinter::forgetPrintCopy()
{
    // Pages in the making come from the copy: the document as it was when they were asked for.
    FinishPages();
    for (QMetaObject::Connection& watch : FPrintCopyWatch) {
        disconnect(watch);
    }
    FPrintCopy.reset();
    FPrintCopySource = nullptr;
}

bool TPreviewPrinter::FormatRichTextPage(RichTextPages& layout, int page, const QRect& body)
{
    QPainter* canvas = Canvas();
    return canvas && layout.drawPage(*canvas, page, body.topLeft());
}

std::unique_ptr<TPreviewForm> TPreviewPrinter::CreatePreviewForm()
{
    if (FPixelsPerInchX <= 0 || FPixelsPerInchY <= 0) {
        // No page was made yet: the window still needs a sheet to show.
        UpdatePageMetrics();
    }
    auto form = std::make_unique<TPreviewForm>();
    form->setPrinter(this);
    form->GridBut->setChecked(FShowGrid);
    switch (FZoomOption) {
    case zoFitToPage:
        form->ZoomBox->setCurrentIndex(0);
        break;
    case zoFitToWidth:
        form->ZoomBox->setCurrentIndex(1);
        break;
    case zoTwoPages:
        form->TwoPageBut->setChecked(true);
        break;
    case zoCustom:
        form->ZoomBox->setCurrentIndex(11);
        form->setZoom(FZoomVal / 100.0);
        break;
    }
    form->ScrollBox1Resize();
    return form;
}

void TPreviewPrinter::Preview()
{
    std::unique_ptr<TPreviewForm> form = CreatePreviewForm();
    form->exec();
    // Closed before the last page was made: the document stays whole for what comes after.
    FinishPages();
}

bool TPreviewPrinter::RemakePages()
{
    if (!FPageMaker) {
        return false;
    }
    FPageMaker();
    return true;
}

bool TPreviewPrinter::Print()
{
    FinishPages();
    const int count = PageCount();
    QPrintDialog dialog(&Printer(), QApplication::activeWindow());
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, std::max(1, count));
    Printer().setPrintRange(QPrinter::AllPages);
    Printer().setFromTo(1, std::max(1, count));
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    int first = 0;
    int last = count - 1;
    if (Printer().printRange() == QPrinter::PageRange) {
        first = Printer().fromPage() - 1;
        last = Printer().toPage() - 1;
    }
    const int copies = Printer().copyCount();
    Printer().setCopyCount(1);
    try {
        if (!Printer().outputFileName().isEmpty()) {
            // Every copy goes into the one file; a job per copy would write over the last.
            if (copies > 0) {
                printJob(first, last, copies);
            }
        } else {
            for (int copy = 0; copy < copies; ++copy) {
                printJob(first, last, 1);
            }
        }
    } catch (...) {
        Printer().setCopyCount(copies);
        throw;
    }
    Printer().setCopyCount(copies);
    return true;
}

bool TPreviewPrinter::PrintPages(int first, int last)
{
    FinishPages();
    printJob(first, last, 1);
    return true;
}

void TPreviewPrinter::printJob(int first, int last, int repeats)
{
    if (first > last) {
        return;
    }
    WaitCursor cursor;
    applyOrientation();
    Printer().setDocName(FTitle);
    QPainter painter;
    if (!painter.begin(&Printer())) {
        throw EngineError(PrinterTexts::JobNotStarted);
    }
    ReadPageMetrics(Printer());
    bool firstSheet = true;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (int i = first; i <= last; ++i) {
            if (!firstSheet) {
                Printer().newPage();
            }
            firstSheet = false;
            Q_EMIT OnStatus(PrinterTexts::Printing.arg(i + 1), i + 1, stPrinting);
            const PagePicture& page = Pages(i);
            // Page pixels are measured from the sheet's corner; the printer's from its printable area.
            const QSizeF size(double(page.sheetSize().width()) * FPixelsPerInchX / page.dpiX(),
                              double(page.sheetSize().height()) * FPixelsPerInchY / page.dpiY());
            page.drawInto(painter, QRectF(QPointF(-FOffsetX, -FOffsetY), size));
        }
    }
    if (!painter.end() || Printer().printerState() == QPrinter::Error) {
        throw EngineError(PrinterTexts::JobFailed);
    }
    Q_EMIT OnStatus(PrinterTexts::PrintJobComplete, -1, stPrintFinished);
}

int TPreviewPrinter::PageSetup()
{
    TPageSetupForm form(*this, QApplication::activeWindow());
    return form.Execute();
}
