#pragma once
// Merge Clips (to a new clip or to a file) and Export Category List, on the list of the category
// shown.

#include "engine/operations/ListExport.h"
#include "engine/views/VaultViews.h"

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
    void ToNewClip1Click() { MergeClips(false); }
    void ToFile1Click(const ChooseFile& chooseFile) { MergeClips(true, chooseFile); }

    // The whole list as shown into the file chooseFile names, in the format its extension asks for.
    void ExportCategoryList1Click(const ChooseFile& chooseFile);
    // The list's columns and rows as the list shows them.
    ListExport::List shownList() const;

    // The merged plain text, followed by CR LF, in UTF-8 with a byte-order mark so no character is lost.
    static QByteArray mergedTextFile(const QString& merged);

private:
    // Fills EditCache with the merged text of the clips in the default font; returns that text.
    QString mergeIntoEditCache(const std::vector<qint64>& clipIds);

    bool isRunning() const { return FRun.has_value(); }

    VaultViews FViews;
    ClipViewerOperations& FViewer;
    RichEditBuffer& FEditCache;
    std::function<const AppSettings&()> FSettings;
    std::optional<Running> FRun;
};
