#include "ui/PrintCommands.h"

#include "components/ClipViewerControl.h"
#include "components/EditToolBar.h"
#include "components/PagePicture.h"
#include "components/PrevPrinter.h"
#include "components/RichEditPrint.h"
#include "components/RichTextPages.h"
#include "engine/ClipVault.h"
#include "engine/EngineError.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/operations/OffThreadJob.h"
#include "engine/store/AppSettings.h"
#include "engine/store/ClipKind.h"
#include "engine/store/ClipStore.h"
#include "engine/views/ClipListView.h"
#include "engine/views/Prompts.h"
#include "platform/Platform.h"
#include "richtext/ClipPicture.h"
#include "richtext/RichEditBuffer.h"
#include "ui/LateError.h"
#include "ui/MainActions.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <cmath>
#include <cstdlib>

namespace {

QStringList linesOf(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    if (text.isEmpty()) {
        return {};
    }
    return text.split(lineEnd);
}

// The step from one line to the next: one and a third times the font's height at that resolution.
int lineStep(int pointSize, int dpiY)
{
    const int h = -int(std::lround(double(pointSize) * dpiY / 72.0));
    return std::abs(h + h / 3);
}

// The file of the n-th clip when the selected clips print to a file: each job writes a file of its
// own, "Clips.pdf", "Clips-2.pdf", ..., so no clip writes over another.
QString jobFileName(const QString& file, int n)
{
    if (n <= 1) {
        return file;
    }
    const QFileInfo info(file);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    return info.dir().filePath(info.completeBaseName() + u'-' + QString::number(n) + suffix);
}

// The picture's own size in a device's pixels: the size it has on the screen.
QSize printedSize(const ClipPicture& picture, int dpiX, int dpiY)
{
    return QSize(picture.Width() * dpiX / screenPictureDpiX(), picture.Height() * dpiY / screenPictureDpiY());
}

} // namespace

PrintCommands::PrintCommands(ClipVault& vault, MainActions& actions, ClipViewerControl& viewer)
    : FVault(vault)
    , FViewer(viewer)
    , FPreviewPrinter1(std::make_unique<TPreviewPrinter>(vault.platform().registry, vault.views().prompts))
{
    FPreviewPrinter1->setObjectName(QStringLiteral("PreviewPrinter1"));
    FPreviewPrinter1->Loaded();
    actions.connectCommand(Command::PageSetup1, this, &PrintCommands::PageSetup1Click);
    actions.connectCommand(Command::PrintPreview1, this, &PrintCommands::PrintPreview1Click);
    actions.connectCommand(Command::Print1, this, &PrintCommands::Print1Click);
    actions.connectCommand(Command::PrintSelectedClips1, this, &PrintCommands::PrintSelectedClips1Click);
    actions.connectCommand(Command::popPrint, this, &PrintCommands::PrintSelectedClips1Click);
    // The editor's own print button prints the clip being edited, selected in the list or not.
    connect(FViewer.EditBar->tbEVPrint, &QAction::triggered, this, &PrintCommands::Print1Click);
}

PrintCommands::~PrintCommands() = default;

void PrintCommands::whenPrinterFree(std::function<void()> command)
{
    if (FPrintingOffThread) {
        FWaiting.push_back(std::move(command));
    } else {
        command();
    }
}

void PrintCommands::printedOffThread(const std::exception_ptr& error)
{
    FPrintingOffThread = false;
    if (error) {
        showLateError(error);
    }
    // The commands given meanwhile, in turn; one that prints off the thread again keeps the rest waiting.
    while (!FPrintingOffThread && !FWaiting.empty()) {
        std::function<void()> command = std::move(FWaiting.front());
        FWaiting.erase(FWaiting.begin());
        command();
    }
}

// A print command given while a print is made off the window's thread waits for it: the printer is the job's.
void PrintCommands::PageSetup1Click()
{
    whenPrinterFree([this] { FPreviewPrinter1->PageSetup(); });
}

void PrintCommands::PrintPreview1Click()
{
    whenPrinterFree([this] { PrintIt(true); });
}

void PrintCommands::Print1Click()
{
    whenPrinterFree([this] { PrintIt(false); });
}

void PrintCommands::PrintIt(bool preview)
{
    if (FViewer.tabIndex() != ViewerTab::Comments && FViewer.editViewVisible() && FViewer.editorShowsPart()) {
        // The editor holds only the clip's first part: the stored clip is printed whole.
        printWholeClip(preview);
        return;
    }
    TPreviewPrinter& printer = *FPreviewPrinter1;
    // For the preview, the first page alone: the preview makes the others while it is shown.
    const auto makePages = [this, &printer](bool firstPageFirst) {
        if (FViewer.tabIndex() == ViewerTab::Comments) {
            printer.BeginDoc();
            const AppSettings& s = FVault.settings();
            drawCommentLines(linesOf(FViewer.commentsText()), QFont(s.FCommentFont, s.FCommentSize),
                             printer.PixelsPerInchX(), printer.PixelsPerInchY());
            printer.EndDoc();
        } else if (FViewer.editViewVisible()) {
            if (firstPageFirst) {
                printer.BeginRichText(FViewer.editorDocument());
            } else {
                printer.PrintRichText(FViewer.editorDocument());
            }
        } else if (FViewer.imageViewVisible()) {
            printer.BeginDoc();
            // Measured on the page made: the printer's pixels, or the screen's when there is no printer.
            const int dpiX = printer.PixelsPerInchX();
            const int dpiY = printer.PixelsPerInchY();
            const ClipPicture& picture = FViewer.shownPicture();
            DrawGraphicOnPreview(picture, QRect(QPoint(dpiX / 2, dpiY / 2), printedSize(picture, dpiX, dpiY)));
            printer.EndDoc();
        }
    };
    makePages(preview);
    printer.setTitle(PrintCommandTexts::DocumentTitle);
    if (preview) {
        // Page Setup in the preview makes the pages again for the new sheet.
        printer.setPageMaker([&makePages] { makePages(false); });
        printer.Preview();
        printer.setPageMaker(nullptr);
    } else {
        printer.Print();
    }
}

void PrintCommands::printWholeClip(bool preview)
{
    ClipViewerOperations& ops = FVault.viewerOps();
    auto read = ops.shownClipReader();
    if (!read) {
        auto clip = std::make_shared<RichEditBuffer>();
        clip->SetPlainText(false);
        clip->LoadFromStream(ops.shownClipContent());
        printDocument(*clip, preview);
        return;
    }
    if (!preview) {
        printBigClip(std::move(read));
        return;
    }
    // A big clip is read, made a document and copied for the layout off the window's thread; only
    // its layout into pages is the window's.
    struct Read
    {
        std::shared_ptr<RichEditBuffer> clip;
        std::unique_ptr<QTextDocument> copy; // the copy its pages are laid out in
        std::exception_ptr error;
    };
    const qint64 id = ops.shownClipId();
    QThread* const gui = thread();
    OffThreadJob::run<Read>(
        this,
        [read = std::move(read), gui] {
            Read done;
            if (const std::optional<QByteArray> content = read()) {
                auto clip = std::make_shared<RichEditBuffer>();
                clip->SetPlainText(false);
                clip->LoadFromStream(*content);
                std::unique_ptr<QTextDocument> copy = RichTextPages::copyOf(clip->document());
                clip->moveToThread(gui);
                copy->moveToThread(gui);
                done.clip = std::move(clip);
                done.copy = std::move(copy);
            }
            return done;
        },
        [this, id, preview](Read& done) {
            try {
                if (done.error) {
                    std::rethrow_exception(done.error);
                }
                if (!done.clip) {
                    // The file could not be read from beside the window: as the window reads it.
                    done.clip = std::make_shared<RichEditBuffer>();
                    done.clip->SetPlainText(false);
                    done.clip->LoadFromStream(FVault.viewerOps().clipContent(id));
                } else {
                    FPreviewPrinter1->adoptPrintCopy(done.clip->document(), std::move(done.copy));
                }
                printDocument(*done.clip, preview);
            } catch (const std::exception&) {
                showLateError(std::current_exception());
            }
        });
}

void PrintCommands::printBigClip(std::function<std::optional<QByteArray>()> read)
{
    // The clip is read, made a document, laid out in pages and printed off the window's thread; the
    // window asks for the printer and the pages between.
    struct Made
    {
        std::optional<TPreviewPrinter::MadePages> pages;
        std::exception_ptr error;
    };
    const qint64 id = FVault.viewerOps().shownClipId();
    FPrintingOffThread = true;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    OffThreadJob::run<Made>(
        this,
        [read = std::move(read), makePages = FPreviewPrinter1->richTextPageMaker()] {
            Made made;
            if (const std::optional<QByteArray> content = read()) {
                RichEditBuffer clip;
                clip.SetPlainText(false);
                clip.LoadFromStream(*content);
                const std::unique_ptr<QTextDocument> copy = RichTextPages::copyOf(clip.document());
                made.pages = makePages(*copy);
            }
            return made;
        },
        [this, id](Made& made) {
            // The pages are made: the print dialog asks with the window's own cursor.
            QGuiApplication::restoreOverrideCursor();
            try {
                if (made.error) {
                    std::rethrow_exception(made.error);
                }
                if (made.pages) {
                    FPreviewPrinter1->adoptPages(std::move(*made.pages));
                    FPreviewPrinter1->setTitle(PrintCommandTexts::DocumentTitle);
                    if (FPreviewPrinter1->PrintOffThread([this](const std::exception_ptr& error) {
                            QGuiApplication::restoreOverrideCursor();
                            printedOffThread(error);
                        })) {
                        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
                        return;
                    }
                } else {
                    // The file could not be read from beside the window: as the window reads it.
                    RichEditBuffer clip;
                    clip.SetPlainText(false);
                    clip.LoadFromStream(FVault.viewerOps().clipContent(id));
                    printDocument(clip, false);
                }
            } catch (const std::exception&) {
                printedOffThread(std::current_exception());
                return;
            }
            printedOffThread(nullptr);
        });
}

void PrintCommands::printDocument(const RichEditBuffer& clip, bool preview)
{
    TPreviewPrinter& printer = *FPreviewPrinter1;
    const auto makePages = [&printer, &clip] { printer.PrintRichText(clip.document()); };
    if (preview) {
        // The first page alone, as for the editor's text: the preview makes the others while it is shown.
        printer.BeginRichText(clip.document());
    } else {
        makePages();
    }
    printer.setTitle(PrintCommandTexts::DocumentTitle);
    if (preview) {
        // Page Setup in the preview makes the pages again for the new sheet.
        printer.setPageMaker(makePages);
        printer.Preview();
        printer.setPageMaker(nullptr);
    } else {
        printer.Print();
    }
}

void PrintCommands::DrawGraphicOnPreview(const ClipPicture& picture, const QRect& rect)
{
    if (QPainter* canvas = FPreviewPrinter1->Canvas()) {
        picture.draw(*canvas, rect);
    }
}

void PrintCommands::drawCommentLines(const QStringList& lines, const QFont& font, int x, int y)
{
    TPreviewPrinter& printer = *FPreviewPrinter1;
    QPainter* canvas = printer.Canvas();
    if (!canvas) {
        return;
    }
    canvas->setFont(font);
    const int step = lineStep(font.pointSize(), printer.PixelsPerInchY());
    const int top = y;
    for (const QString& line : lines) {
        // The lines keep an inch of the sheet free at the bottom, as at the top, and go on overleaf.
        if (y > top && y + step > printer.PageHeight() - printer.PixelsPerInchY()) {
            printer.NewPage();
            y = top;
        }
        printer.TextOut(x, y, line);
        y += step;
    }
}

void PrintCommands::PrintSelectedClips1Click()
{
    whenPrinterFree([this] { printSelectedClips(); });
}

void PrintCommands::printSelectedClips()
{
    QPrinter& printer = FPreviewPrinter1->Printer();
    // PrintDialog1: the printer and its settings. Its page range, which the dialog always offers,
    // applies to each clip's job.
    QPrintDialog PrintDialog1(&printer, FViewer.window());
    PrintDialog1.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                            QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintPageRange);
    if (PrintDialog1.exec() != QDialog::Accepted) {
        return;
    }
    const bool withComments =
        FVault.views().prompts.askYesNo(MessageIcon::Question, PrintCommandTexts::CommentsQuestion);
    FViewer.setTabIndex(ViewerTab::Clip);
    FVault.viewerOps().tc1Change(false);

    const ClipListView& list = FVault.views().clipList;
    // The rows and kinds as they are now: printing lets events run, which may change the list.
    std::vector<std::pair<qint64, QString>> clips;
    for (int row : list.selectedRows()) {
        clips.emplace_back(list.clipRows().id(row), list.clipRows().type(row));
    }
    const QString file = printer.outputFileName();
    struct RestoreFile
    {
        QPrinter& printer;
        QString file;
        ~RestoreFile() { printer.setOutputFileName(file); }
    } restore{printer, file};
    int job = 0;
    for (const auto& [id, kind] : clips) {
        WorkClipID = QString::number(id);
        if (!file.isEmpty()) {
            printer.setOutputFileName(jobFileName(file, job + 1));
        }
        const QByteArray content = FVault.store().clipContent(id);
        QStringList comments;
        if (withComments) {
            QString notes;
            FVault.store().loadNotes(id, notes);
            comments = linesOf(notes);
        }
        bool printed = false;
        if (isPictureType(kind)) {
            printed = printPictureClip(printer, kind, content, withComments ? &comments : nullptr);
        } else {
            printed = printTextClip(printer, content, withComments ? &comments : nullptr);
            QCoreApplication::processEvents();
        }
        job += printed ? 1 : 0;
    }
}

bool PrintCommands::printTextClip(QPrinter& printer, const QByteArray& content, const QStringList* comments)
{
    // Laid out in a rich edit of its own: the viewer and the clip it shows stay as they are.
    RichEditBuffer clip;
    clip.SetPlainText(false);
    clip.LoadFromStream(content);
    if (comments) {
        QTextCursor cursor(&clip.document());
        cursor.movePosition(QTextCursor::End);
        const int start = cursor.position();
        QStringList block{QString(), QString(), PrintCommandTexts::CommentsHeading, QString()};
        block += *comments;
        for (const QString& line : block) {
            cursor.insertBlock();
            cursor.insertText(line);
        }
        const AppSettings& s = FVault.settings();
        QTextCharFormat font;
        font.setFont(QFont(s.FCommentFont, s.FCommentSize), QTextCharFormat::FontPropertiesAll);
        font.setForeground(Qt::black);
        cursor.setPosition(start);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.setCharFormat(font);
        cursor.mergeBlockCharFormat(font);
    }
    const int dpiX = printer.logicalDpiX();
    const int dpiY = printer.logicalDpiY();
    const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
    // An inch at the left, top and bottom, three quarters of an inch at the right.
    QRect pageRect;
    pageRect.setCoords(dpiX, dpiY, int(page.width()) - (3 * dpiX) / 4 - 1, int(page.height()) - dpiY - 1);
    return PrintRichEdit(printer, clip.document(), pageRect, PrintCommandTexts::DocumentTitle);
}

bool PrintCommands::printPictureClip(QPrinter& printer,
                                     const QString& kind,
                                     const QByteArray& content,
                                     const QStringList* comments)
{
    ClipPicture picture;
    if (kind == ClipType::Metafile) {
        picture.LoadMetafileFromStream(content);
    } else {
        picture.LoadBitmapFromStream(content); // a picture that does not load prints empty
    }
    const int dpiX = printer.logicalDpiX();
    const int dpiY = printer.logicalDpiY();
    const int pageHeight = int(printer.pageRect(QPrinter::DevicePixel).height());
    const QSize size = printedSize(picture, dpiX, dpiY);
    const AppSettings& s = FVault.settings();
    const QFont font(s.FCommentFont, s.FCommentSize);

    // The picture on the first page, the comments 30 pixels below it, going on overleaf when full.
    struct Line
    {
        int page;
        int y;
        QString text;
    };
    std::vector<Line> lines;
    int pages = 1;
    if (comments) {
        const int step = lineStep(s.FCommentSize, dpiY);
        int y = dpiY + size.height() + 30;
        for (const QString& text : *comments) {
            if (y > dpiY && y + step > pageHeight - dpiY) {
                ++pages;
                y = dpiY;
            }
            lines.push_back({pages, y, text});
            y += step;
        }
    }
    const PageSpan span = requestedPages(printer, pages);
    if (span.isEmpty()) {
        return false;
    }
    printer.setDocName(PrintCommandTexts::DocumentTitle);
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw EngineError(PrinterTexts::JobNotStarted);
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int ascent = painter.fontMetrics().ascent();
    bool firstSheet = true;
    for (int copy = 0; copy < copiesToDraw(printer); ++copy) {
        for (int page = span.first; page <= span.last; ++page) {
            if (!firstSheet) {
                printer.newPage();
            }
            firstSheet = false;
            if (page == 1) {
                picture.draw(painter, QRect(QPoint(dpiX, dpiY), size));
            }
            for (const Line& line : lines) {
                if (line.page == page) {
                    painter.drawText(QPointF(dpiX, line.y + ascent), line.text);
                }
            }
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        throw EngineError(PrinterTexts::JobFailed);
    }
    return true;
}
