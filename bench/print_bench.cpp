// Printing a 1 MB rich-text clip as a user meets it, in the real main window (scripts/xsession or
// QT_QPA_PLATFORM=offscreen), the pages made against a 1200 dpi printer:
//   BM_PreviewRichTextClip   Print Preview of the shown clip until the preview has painted page 1
//   BM_PrintRichText         the pagination alone: PrintRichText into the pages with their frames
//   BM_LayoutFloor           the floor: Qt laying the same document out in pages for that printer
// Counters: pages, and rtf_bytes of the clip.

#include "BenchClips.h"
#include "CategoryModel.h"
#include "ClipDatabase.h"
#include "ClipListControl.h"
#include "ClipVault.h"
#include "ClipViewerControl.h"
#include "FakePlatform.h"
#include "MainActions.h"
#include "PrevForm.h"
#include "PrevPrinter.h"
#include "PrintCommands.h"
#include "TfrmMain.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The main window with the 1 MB clip shown, printing to a PDF file.
struct PrintingWindow
{
    PrintingWindow()
    {
        fake.shell.FAppData = dir.path() + u'/';
        fake.shell.FProgramFolder = dir.path();
        window = std::make_unique<TfrmMain>(fake.platform, nullptr);
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
        ClipVault& vault = window->vault();
        rich = BenchClips::richText(1024 * 1024);
        SqliteConnection& db = vault.database().FDb();
        db.prepare(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Type) VALUES (?, 'big', ?, "
                                  "'02/03/2026 09:05:07', 'RTF')"))
            .bindText(1, vault.categories().FDefaultCat)
            .bindInt64(2, rich.size())
            .step();
        vault.database().StoreClipBlob(rich, db.lastInsertRowId());
        vault.LoadClipList();
        auto* list = window->findChild<ClipListControl*>(QStringLiteral("lstDetails"));
        list->selectClipRow(0);
        list->lstDetailsClick();
        // A clip this big comes into the editor off the GUI thread.
        while (shown().characterCount() <= 1) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        printer().Printer().setOutputFormat(QPrinter::PdfFormat);
        printer().Printer().setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        printer().Printer().setPageSize(QPageSize(QPageSize::Letter));
    }
    TPreviewPrinter& printer() { return window->printCommands().PreviewPrinter1(); }
    const QTextDocument& shown() { return window->findChild<ClipViewerControl*>()->editorDocument(); }

    QTemporaryDir dir;
    FakePlatform fake;
    std::unique_ptr<TfrmMain> window;
    QByteArray rich;
};

PrintingWindow* data = nullptr;

void BM_PreviewRichTextClip(benchmark::State& state)
{
    for (auto _ : state) {
        // Once the preview runs, its first page is painted and the window closed.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* preview = qobject_cast<TPreviewForm*>(w); preview && preview->isVisible()) {
                    preview->PB1->repaint();
                    QApplication::sync();
                    preview->close();
                }
            }
        });
        data->window->actions()[Command::PrintPreview1]->trigger();
    }
    state.counters["pages"] = data->printer().PageCount();
    state.counters["rtf_bytes"] = double(data->rich.size());
}

void BM_PrintRichText(benchmark::State& state)
{
    for (auto _ : state) {
        data->printer().PrintRichText(data->shown());
    }
    state.counters["pages"] = data->printer().PageCount();
}

void BM_LayoutFloor(benchmark::State& state)
{
    QPrinter& device = data->printer().Printer();
    const QSizeF body = device.paperRect(QPrinter::DevicePixel).size() - QSizeF(2 * 1200, 2 * 1200);
    int pages = 0;
    for (auto _ : state) {
        std::unique_ptr<QTextDocument> copy(data->shown().clone());
        copy->setDocumentMargin(0);
        copy->documentLayout()->setPaintDevice(&device);
        copy->setPageSize(body);
        pages = copy->pageCount();
    }
    state.counters["pages"] = pages;
}

} // namespace

BENCHMARK(BM_PreviewRichTextClip)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrintRichText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LayoutFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    PrintingWindow window;
    data = &window;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
