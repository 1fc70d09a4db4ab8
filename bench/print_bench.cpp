// Printing a 1 MB rich-text clip as a user meets it, in the real main window (scripts/xsession or
// QT_QPA_PLATFORM=offscreen), the pages made against a 1200 dpi printer. The clip (first argument)
// is 0: paragraphs in bold, italic and colour runs, or 1: rtf_bench's formatted test document (lists,
// tables, centred paragraphs, fonts, links).
//   BM_PreviewRichTextClip/clip/changed   Print Preview from the command until page 1 is painted
//                            on the screen; changed 1: the clip was edited since the last preview
//                            (the preview makes the other pages while it is shown; closing it makes
//                            the rest, not timed)
//   BM_PrintRichText/clip    the pagination alone: PrintRichText into the pages with their frames
//   BM_LayoutFloor/clip      the floor: Qt copying the same document and laying it out in pages
//   BM_PrintBigClip          File > Print of a 20 MB clip in paragraphs (too big to edit, shown in
//                            part) to a PDF file, from the command until the file is written:
//                            longest_ping_ms, the longest wait for the window's answer to a ping
//                            (_NET_WM_PING every 20 ms), beside floor_ping_ms, the same while idle
//                            (needs the xcb platform: scripts/xsession)
// Counters: pages, rtf_bytes of the clip and its characters.

#include "BenchClips.h"
#include "PingWatch.h"
#include "PrintTestSupport.h"
#include "components/ClipListControl.h"
#include "components/ClipViewerControl.h"
#include "components/PrevForm.h"
#include "components/PrevPrinter.h"
#include "engine/ClipVault.h"
#include "engine/categories/CategoryModel.h"
#include "engine/store/ClipDatabase.h"
#include "platform/fake/FakePlatform.h"
#include "ui/MainActions.h"
#include "ui/PrintCommands.h"
#include "ui/TfrmMain.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QByteArray formattedDocument()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("doc.rtf"));
    QProcess::execute(QStringLiteral(RTF_BENCH), {QStringLiteral("--generate"), QStringLiteral("1"), out});
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A text of 20 MB in paragraphs of some 600 characters, as a copied long document is.
QByteArray twentyMegabytes()
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int paragraph = 0; out.size() < 20 * 1000 * 1000; ++paragraph) {
        out += "paragraph " + QByteArray::number(paragraph) + ", \\b every\\b0  copy kept ";
        out += QByteArray(600, 'w') + "\\par\n";
    }
    return out + '}';
}

// The main window with both 1 MB clips and the 20 MB one in the list, one of them shown, printing to
// a PDF file.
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
        rich[0] = BenchClips::richText(1024 * 1024);
        rich[1] = formattedDocument();
        rich[2] = twentyMegabytes();
        SqliteConnection& db = vault.database().FDb();
        // Newest first in the list: row 0 is clip 0.
        for (int clip = 2; clip >= 0; --clip) {
            db.prepare(
                  QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Type) VALUES (?, ?, ?, ?, 'RTF')"))
                .bindText(1, vault.categories().FDefaultCat)
                .bindText(2, QStringLiteral("big %1").arg(clip))
                .bindInt64(3, rich[clip].size())
                .bindText(4, QStringLiteral("02/03/2026 09:05:0%1").arg(7 - clip))
                .step();
            vault.database().StoreClipBlob(rich[clip], db.lastInsertRowId());
        }
        vault.LoadClipList();
        printer().Printer().setOutputFormat(QPrinter::PdfFormat);
        printer().Printer().setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        printer().Printer().setPageSize(QPageSize(QPageSize::Letter));
    }
    TPreviewPrinter& printer() { return window->printCommands().PreviewPrinter1(); }
    ClipViewerControl& viewer() { return *window->findChild<ClipViewerControl*>(); }
    const QTextDocument& shown() { return viewer().editorDocument(); }

    void show(int clip)
    {
        if (clip == shownClip) {
            return;
        }
        auto* list = window->findChild<ClipListControl*>(QStringLiteral("lstDetails"));
        const QTextDocument* before = &shown();
        const int beforeCount = before->characterCount();
        list->selectClipRow(clip);
        list->lstDetailsClick();
        // A clip this big comes into the editor off the GUI thread.
        while (shown().characterCount() <= 1 || (&shown() == before && shown().characterCount() == beforeCount)) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        QApplication::processEvents();
        shownClip = clip;
    }

    QTemporaryDir dir;
    FakePlatform fake;
    std::unique_ptr<TfrmMain> window;
    QByteArray rich[3];
    int shownClip = -1;
};

PrintingWindow* data = nullptr;

// Print Preview until its page 1 is painted and handed to the window system, then closed; the
// seconds it took.
double previewPageOne()
{
    QElapsedTimer clock;
    double seconds = 0;
    QTimer::singleShot(0, [&clock, &seconds] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* preview = qobject_cast<TPreviewForm*>(w); preview && preview->isVisible()) {
                // Waiting for the X server before reading the clock would also let the preview
                // make its next pages first.
                preview->PB1->repaint();
                seconds = double(clock.nsecsElapsed()) / 1e9;
                QApplication::sync();
                preview->close();
            }
        }
    });
    clock.start();
    data->window->actions()[Command::PrintPreview1]->trigger();
    return seconds;
}

void BM_PreviewRichTextClip(benchmark::State& state)
{
    const int clip = int(state.range(0));
    const bool changed = state.range(1) != 0;
    data->show(clip);
    // The clip's first preview copies it; unchanged, the others do not.
    previewPageOne();
    for (auto _ : state) {
        if (changed) {
            // What an edit tells the document's watchers, without changing the clip.
            const QTextDocument& shown = data->shown();
            Q_EMIT const_cast<QTextDocument&>(shown).contentsChanged();
        }
        state.SetIterationTime(previewPageOne());
    }
    state.counters["pages"] = data->printer().PageCount();
    state.counters["rtf_bytes"] = double(data->rich[clip].size());
}

void BM_PrintRichText(benchmark::State& state)
{
    data->show(int(state.range(0)));
    for (auto _ : state) {
        data->printer().PrintRichText(data->shown());
    }
    state.counters["pages"] = data->printer().PageCount();
    state.counters["characters"] = data->shown().characterCount();
}

void BM_LayoutFloor(benchmark::State& state)
{
    data->show(int(state.range(0)));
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

// Runs the event loop for the milliseconds.
void spin(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void BM_PrintBigClip(benchmark::State& state)
{
    data->show(2);
    const auto window = quint32(data->window->winId());
    TPreviewPrinter& printer = data->printer();
    int longest = 0;
    int floor = 0;
    int run = 0;
    for (auto _ : state) {
        {
            PingWatch idle(window);
            spin(2000);
            floor = std::max(floor, idle.stop());
        }
        const QString out = data->dir.filePath(QStringLiteral("big-%1.pdf").arg(run++));
        answerNextPrintDialog({QString(), out, 0, 0, 1, false, 600000});
        bool printed = false;
        QObject probe;
        QObject::connect(&printer, &TPreviewPrinter::OnStatus, &probe,
                         [&printed](const QString&, int, TStatusType type) { printed |= type == stPrintFinished; });
        QElapsedTimer clock;
        clock.start();
        PingWatch ping(window);
        data->window->actions()[Command::Print1]->trigger();
        while (!printed || QGuiApplication::overrideCursor() || !QFile::exists(out)) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        longest = std::max(longest, ping.stop());
    }
    state.counters["longest_ping_ms"] = longest;
    state.counters["floor_ping_ms"] = floor;
    state.counters["pages"] = printer.PageCount();
    state.counters["rtf_bytes"] = double(data->rich[2].size());
}

} // namespace

BENCHMARK(BM_PreviewRichTextClip)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_PrintRichText)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LayoutFloor)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrintBigClip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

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
