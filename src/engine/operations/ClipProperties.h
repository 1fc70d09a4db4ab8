#pragma once
// What the clip properties dialog reads and stores: one clip's details, its hotkey code and action,
// the checks a new code must pass, and the list row and comments that show the stored values.

#include "engine/store/ClipPropertiesStore.h"
#include "engine/views/VaultViews.h"

#include <QString>

class ClipChanges;
class ClipDatabase;
class ClipViewerOperations;
class GlobalHotkeys;

class ClipProperties
{
public:
    enum class SaveResult
    {
        Saved,
        InUse,    // another clip has the code
        Reserved, // the program keeps the combination for itself (the picker's hotkey)
        Taken     // another program holds the combination
    };

    ClipProperties(VaultViews views,
                   ClipDatabase& database,
                   GlobalHotkeys& hotkeys,
                   ClipViewerOperations& viewer,
                   const ClipChanges& changes)
        : FViews(views)
        , FStore(database)
        , FHotkeys(hotkeys)
        , FViewer(viewer)
        , FChanges(changes)
    {}

    // The clip's row; false when there is none or it cannot be read.
    bool load(qint64 clipId, ClipPropertiesRecord& record) { return FStore.load(clipId, record); }
    // Another clip than this one carries the code.
    bool codeInUse(const QString& code, qint64 clipId) { return FStore.codeInUse(code, clipId); }
    // Checks the code, stores the row, and only then shows the stored values in the clip list's row
    // and, when it shows this clip, the comments pane. Nothing is stored or shown unless it is Saved.
    // Database errors throw EngineError.
    SaveResult save(qint64 clipId, const ClipPropertiesEdit& edit);

private:
    void showStored(qint64 clipId, const ClipPropertiesEdit& edit);

    VaultViews FViews;
    ClipPropertiesStore FStore;
    GlobalHotkeys& FHotkeys;
    ClipViewerOperations& FViewer;
    const ClipChanges& FChanges;
};
