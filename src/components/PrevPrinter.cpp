#include "components/PrevPrinter.h"

#include "components/PagePicture.h"
#include "components/PageSetupDlg.h"
#include "components/PrevForm.h"
#include "components/RichTextPages.h"
#include "engine/EngineError.h"
#include "engine/operations/OffThreadJob.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QTextFrame>
#include <QThread>
#include <QToolButton>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {

constexpr int TwipsPerInch = 1440;

// Only on the window's thread: pages made or printed on another one leave the cursor be.
class WaitCursor
{
public:
    WaitCursor()
        : FShown(QThread::currentThread() == qApp->thread())
    {
        if (FShown) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    ~WaitCursor()
    {
        if (FShown) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    const bool FShown;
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

class TPreviewPrinter::Users
{
public:
    // Held while the work runs; the printer waits for it to be let go.
    std::shared_ptr<void> hold()
    {
        const std::lock_guard lock(FMutex);
        ++FCount;
        return std::shared_ptr<void>(nullptr, [this](void*) {
            const std::lock_guard lock(FMutex);
            --FCount;
            FIdle.notify_all();
        });
    }
    bool stopping() const { return FStop; }
    void stopAndWait()
    {
        FStop = true;
        std::unique_lock lock(FMutex);
        FIdle.wait(lock, [this] { return FCount == 0; });
    }

private:
    std::mutex FMutex;
    std::condition_variable FIdle;
    int FCount = 0;
    std::atomic_bool FStop = false;
};

TPreviewPrinter::TPreviewPrinter(Registry& registry, Prompts& prompts, QObject* parent)
    : QObject(parent)
    , FRegistry(registry)
    , FPrompts(prompts)
    , FUsers(std::make_unique<Users>())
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
    // Pages still being made for it stop; a job being printed is printed to its end.
    FUsers->stopAndWait();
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

TPreviewPrinter::Metrics TPreviewPrinter::metricsOf(const QPaintDevice& device)
{
    Metrics m;
    m.dpiX = device.logicalDpiX();
    m.dpiY = device.logicalDpiY();
    const auto* printer = dynamic_cast<const QPrinter*>(&device);
    if (!printer) {
        // A display has no sheet: US Letter at its resolution.
        m.width = int(std::lround(8.5 * m.dpiX));
        m.height = 11 * m.dpiY;
        return m;
    }
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer->pageRect(QPrinter::DevicePixel);
    m.width = int(std::lround(paper.width()));
    m.height = int(std::lround(paper.height()));
    m.offsetX = int(std::lround(printable.left() - paper.left()));
    m.offsetY = int(std::lround(printable.top() - paper.top()));
    return m;
}

void TPreviewPrinter::setMetrics(const Metrics& m)
{
    FPixelsPerInchX = m.dpiX;
    FPixelsPerInchY = m.dpiY;
    FPageWidth = m.width;
    FPageHeight = m.height;
    FOffsetX = m.offsetX;
    FOffsetY = m.offsetY;
}

void TPreviewPrinter::ReadPageMetrics(const QPaintDevice& device)
{
    setMetrics(metricsOf(device));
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

TPreviewPrinter::Sheet TPreviewPrinter::readSheet()
{
    Metrics m;
    bool printer = false;
    if (hasPrinter()) {
        applyOrientation();
        m = metricsOf(Printer());
        printer = m.width > 0 && m.height > 0 && m.dpiX > 0 && m.dpiY > 0;
    }
    if (!printer) {
        m = metricsOf(PagePicture(0, 0, QSize()));
    }
    return {m, printer ? &Printer() : nullptr};
}

void TPreviewPrinter::NewPage()
{
    const Sheet sheet = FFixedSheet ? *FFixedSheet : readSheet();
    setMetrics(sheet.metrics);
    FReferenceIsPrinter = sheet.reference != nullptr;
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
    startRichText(PageRect, [this, &document]() -> QTextDocument& { return printCopy(document); });
}

void TPreviewPrinter::startRichText(const QRect& PageRect, const std::function<QTextDocument&()>& copy)
{
    auto pagination = std::make_unique<Pagination>();
    pagination->body = bodyRect(PageRect);
    // Margins that leave no body lay nothing out: the page keeps its frame.
    if (!pagination->body.isEmpty()) {
        QPaintDevice* reference = nullptr;
        if (FReferenceIsPrinter) {
            reference = FFixedSheet ? FFixedSheet->reference : &Printer();
        }
        pagination->layout = std::make_unique<RichTextPages>(copy(), reference, pagination->body.size(),
                                                             RichTextPages::Drawing::OnceInOrder);
    }
    FPagination = std::move(pagination);
    makeRichTextPage();
}

std::function<TPreviewPrinter::MadePages(QTextDocument&)> TPreviewPrinter::richTextPageMaker(const QRect& PageRect)
{
    const Sheet sheet = readSheet();
    return [this, sheet, PageRect, options = FTextOptions, units = FUnits, hold = FUsers->hold()](QTextDocument& copy) {
        // A printer of this thread's own, for the sheet read: only its pages are made here.
        TPreviewPrinter maker(FRegistry, FPrompts);
        maker.FTextOptions = options;
        maker.setUnits(units);
        maker.FFixedSheet = sheet;
        maker.BeginDoc();
        maker.startRichText(PageRect, [&copy]() -> QTextDocument& { return copy; });
        while (maker.FPagination && !FUsers->stopping()) {
            maker.makeRichTextPage();
        }
        maker.FPagination.reset();
        maker.FCanvas.reset();
        return MadePages{std::move(maker.FPages), sheet};
    };
}

void TPreviewPrinter::adoptPages(MadePages made)
{
    ClearPages();
    FPages = std::move(made.pages);
    const Sheet& sheet = made.sheet;
    setMetrics(sheet.metrics);
    FReferenceIsPrinter = sheet.reference != nullptr;
    FPageUsed = false;
    Q_EMIT OnStatus(PrinterTexts::PaginationComplete, -1, stPaginationFinished);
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

std::optional<TPreviewPrinter::Job> TPreviewPrinter::askForJob()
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
        return std::nullopt;
    }
    Job job;
    job.last = count - 1;
    if (Printer().printRange() == QPrinter::PageRange) {
        job.first = Printer().fromPage() - 1;
        job.last = Printer().toPage() - 1;
    }
    job.copies = Printer().copyCount();
    job.toFile = !Printer().outputFileName().isEmpty();
    return job;
}

std::optional<TPreviewPrinter::Metrics> TPreviewPrinter::runJob(const Job& job)
{
    std::optional<Metrics> printed;
    if (job.toFile) {
        // Every copy goes into the one file; a job per copy would write over the last.
        if (job.copies > 0) {
            printed = printJob(job.first, job.last, job.copies);
        }
    } else {
        for (int copy = 0; copy < job.copies; ++copy) {
            printed = printJob(job.first, job.last, 1);
        }
    }
    return printed;
}

bool TPreviewPrinter::Print()
{
    const std::optional<Job> job = askForJob();
    if (!job) {
        return false;
    }
    Printer().setCopyCount(1);
    std::optional<Metrics> printed;
    try {
        printed = runJob(*job);
    } catch (...) {
        Printer().setCopyCount(job->copies);
        throw;
    }
    Printer().setCopyCount(job->copies);
    if (printed) {
        setMetrics(*printed);
    }
    return true;
}

bool TPreviewPrinter::PrintOffThread(std::function<void(std::exception_ptr)> finished)
{
    const std::optional<Job> job = askForJob();
    if (!job) {
        return false;
    }
    Printer().setCopyCount(1);
    struct Done
    {
        std::optional<Metrics> printed;
        std::exception_ptr error;
    };
    OffThreadJob::run<Done>(
        this,
        [this, job = *job, hold = FUsers->hold()] {
            return Done{runJob(job), nullptr};
        },
        [this, copies = job->copies, finished = std::move(finished)](Done& done) {
            Printer().setCopyCount(copies);
            if (done.printed) {
                setMetrics(*done.printed);
            }
            finished(done.error);
        });
    return true;
}

bool TPreviewPrinter::PrintPages(int first, int last)
{
    FinishPages();
    if (const std::optional<Metrics> printed = printJob(first, last, 1)) {
        setMetrics(*printed);
    }
    return true;
}

std::optional<TPreviewPrinter::Metrics> TPreviewPrinter::printJob(int first, int last, int repeats)
{
    if (first > last) {
        return std::nullopt;
    }
    WaitCursor cursor;
    applyOrientation();
    Printer().setDocName(FTitle);
    QPainter painter;
    if (!painter.begin(&Printer())) {
        throw EngineError(PrinterTexts::JobNotStarted);
    }
    const Metrics sheet = metricsOf(Printer());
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
            const QSizeF size(double(page.sheetSize().width()) * sheet.dpiX / page.dpiX(),
                              double(page.sheetSize().height()) * sheet.dpiY / page.dpiY());
            page.drawInto(painter, QRectF(QPointF(-sheet.offsetX, -sheet.offsetY), size));
        }
    }
    if (!painter.end() || Printer().printerState() == QPrinter::Error) {
        throw EngineError(PrinterTexts::JobFailed);
    }
    Q_EMIT OnStatus(PrinterTexts::PrintJobComplete, -1, stPrintFinished);
    return sheet;
}

int TPreviewPrinter::PageSetup()
{
    TPageSetupForm form(*this, QApplication::activeWindow());
    return form.Execute();
}
