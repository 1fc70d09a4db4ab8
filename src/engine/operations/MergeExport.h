#pragma once
// Merge Clips (to a new clip or to a file) and Export Category List, on the list of the category
// shown.

#include "engine/operations/ListExport.h"
#include "engine/views/VaultViews.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct AppSettings;
class ClipDatabase;
class ClipStore;
class ClipStoreOperations;
class ClipViewerOperations;
class RichEditBuffer;

class MergeExport
{
public:
    // Asks for the file to write, with a filter in Qt's form; the empty text when cancelled.
    using ChooseFile = std::function<QString(const QString& filter)>;

    static inline const QString MergeFilter =
        QStringLiteral("Rich Text Files (*.rtf *.RTF);;Text Files (*.txt *.TXT);;All Files (*)");
    static inline const QString ExportFilter =
        QStringLiteral("Text File (*.txt *.TXT);;CSV File (*.csv *.CSV);;HTML File (*.htm *.HTM);;All Files (*)");

    MergeExport(VaultViews views,
                ClipViewerOperations& viewer,
                RichEditBuffer& editCache,
                std::function<const AppSettings&()> settings)
        : FViews(views)
        , FViewer(viewer)
        , FEditCache(editCache)
        , FSettings(std::move(settings))
    {}

    // The parts that exist while the database is open; without them nothing is merged or exported.
    struct Running
    {
        ClipDatabase& database;
        ClipStore& store;
        ClipStoreOperations& storeOps;
    };
    void attach(const Running& running) { FRun.emplace(running); }
    void detach() { FRun.reset(); }

    // The plain text of every selected text clip, in list order, each after CR LF, into a new clip
    // "Merged Clip" of the category shown, or into the file chooseFile names: rich text for ".RTF",
    // plain text otherwise. Nothing without a selection.
    void MergeClips(bool toFile, const ChooseFile& chooseFile = {});
    // MergeClips in steps, so that the clips too big to read at once are read and made text, and the
    // merged text is made, off the window's thread (readBig), and the file is written there too.
    struct Merge
    {
        bool toFile = false;
        qint64 category = -1;
        std::vector<qint64> ids; // the text clips, in list order
        // By clip: its text once known (the small ones' read by prepareMerge), and the reader of a big
        // one (its content read on a connection of its own).
        std::vector<std::optional<QString>> texts;
        std::vector<std::function<std::optional<QByteArray>()>> bigReaders;
        bool hasBig() const;
    };
    // Nothing when there is nothing to merge.
    std::optional<Merge> prepareMerge(bool toFile);
    // On any thread: the big clips' texts, then the merged text; none when a big clip could not be read
    // there.
    static std::optional<QString> readBig(Merge& merge);
    // The rest on the window's thread, with the merged text (made here when there is none): the new
    // clip stored; or for a file, the writing of the file chooseFile names, which may run on any thread
    // (null when none was chosen).
    std::function<void()> finishMerge(Merge& merge, std::optional<QString> merged, const ChooseFile& chooseFile);
    void ToNewClip1Click() { MergeClips(false); }
    void ToFile1Click(const ChooseFile& chooseFile) { MergeClips(true, chooseFile); }

    // The whole list as shown into the file chooseFile names, in the format its extension asks for.
    void ExportCategoryList1Click(const ChooseFile& chooseFile);
    // The list's columns and rows as the list shows them.
    ListExport::List shownList() const;

    // The merged plain text, followed by CR LF, in UTF-8 with a byte-order mark so no character is lost.
    static QByteArray mergedTextFile(const QString& merged);

private:
    // EditCache emptied, in rich-text mode and the default font.
    void resetEditCache();
    // The texts of the clips not known yet (but the big ones unless bigOnes), made in EditCache.
    void readTexts(Merge& merge, bool bigOnes);
    static QString joined(const Merge& merge);

    bool isRunning() const { return FRun.has_value(); }

    VaultViews FViews;
    ClipViewerOperations& FViewer;
    RichEditBuffer& FEditCache;
    std::function<const AppSettings&()> FSettings;
    std::optional<Running> FRun;
};
