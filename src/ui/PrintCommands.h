#pragma once
// The print commands: page setup, preview and print of the clip shown, and printing every selected
// clip as a job of its own, its comments after it when asked.

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClipPicture;
class ClipVault;
class ClipViewerControl;
class MainActions;
class QFont;
class QPrinter;
class RichEditBuffer;
class TPreviewPrinter;

namespace PrintCommandTexts {
inline const QString DocumentTitle = QStringLiteral("Snipvault Document");
inline const QString CommentsQuestion = QStringLiteral("Print comments with each clip ?");
inline const QString CommentsHeading = QStringLiteral("Comments:");
} // namespace PrintCommandTexts

class PrintCommands : public QObject
{
    Q_OBJECT
public:
    PrintCommands(ClipVault& vault, MainActions& actions, ClipViewerControl& viewer);
    ~PrintCommands() override;

    // The main window's print-preview printer; its printer is the one every print command uses.
    TPreviewPrinter& PreviewPrinter1() { return *FPreviewPrinter1; }

    void PageSetup1Click();
    void PrintPreview1Click();
    void Print1Click();
    void PrintSelectedClips1Click();
    // The pane shown becomes PreviewPrinter1's document, then it is previewed or printed.
    void PrintIt(bool preview);

private:
    // The stored clip whole, for a clip the editor shows in part; a big one is read off the window's thread.
    void printWholeClip(bool preview);
    // Print of a big clip, read by read: it is laid out and printed off the window's thread.
    void printBigClip(std::function<std::optional<QByteArray>()> read);
    void printDocument(const RichEditBuffer& clip, bool preview);
    // Runs command now, or once the print made off the window's thread is done.
    void whenPrinterFree(std::function<void()> command);
    void printedOffThread(const std::exception_ptr& error);
    void printSelectedClips();
    void DrawGraphicOnPreview(const ClipPicture& picture, const QRect& rect);
    // Lines one and a third font heights apart from (x, y) down; a page that is full goes on to the next.
    void drawCommentLines(const QStringList& lines, const QFont& font, int x, int y);
    // Each false, with no job, when the dialog's page range takes none of the clip's pages.
    bool printTextClip(QPrinter& printer, const QByteArray& content, const QStringList* comments);
    bool
    printPictureClip(QPrinter& printer, const QString& kind, const QByteArray& content, const QStringList* comments);

    ClipVault& FVault;
    ClipViewerControl& FViewer;
    std::unique_ptr<TPreviewPrinter> FPreviewPrinter1;
    // The ROWID of the clip being printed.
    QString WorkClipID;
    // A print is made off the window's thread: the printer and its pages are its own until it is done.
    bool FPrintingOffThread = false;
    std::vector<std::function<void()>> FWaiting;
};
