/*
 * Stores the clip properties dialog's edits once the hotkey code passes its checks, then brings
 * the clip list's row and the comments pane in line with what was stored. A code carried by
 * another clip is reported as InUse before the global hotkey check runs, so it never reaches the
 * Reserved or Taken results.
 */
#include "engine/operations/ClipProperties.h"

#include "engine/hotkeys/GlobalHotkeys.h"
#include "engine/hotkeys/HotkeyText.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/store/ClipChanges.h"
#include "engine/views/ClipListView.h"

ClipProperties::SaveResult ClipProperties::save(qint64 clipId, const ClipPropertiesEdit& edit)
{
    if (!edit.HotkeyChars.isEmpty()) {
        if (codeInUse(edit.HotkeyChars, clipId)) {
            return SaveResult::InUse;
        }
        switch (FHotkeys.checkCode(edit.HotkeyChars)) {
        case GlobalHotkeys::CodeCheck::Reserved:
            return SaveResult::Reserved;
        case GlobalHotkeys::CodeCheck::Taken:
            return SaveResult::Taken;
        case GlobalHotkeys::CodeCheck::Free:
            break;
        }
    }
    // An empty code stores action 0 whatever the dialog chose, so a clip without a hotkey keeps no
    // action.
    const int action = edit.HotkeyChars.isEmpty() ? 0 : edit.HotkeyAction;
    FStore.save(clipId, edit, action);
    showStored(clipId, edit);
    FChanges.changed(ClipChange::HotkeyChanged);
    return SaveResult::Saved;
}

void ClipProperties::showStored(qint64 clipId, const ClipPropertiesEdit& edit)
{
    ClipListView& list = FViews.clipList;
    const ClipRows& rows = list.clipRows();
    // Only the first row with the clip's id is updated; when the list does not hold the clip, no
    // row changes, but the viewer is still given the notes.
    for (int row = 0; row < rows.count(); ++row) {
        if (rows.id(row) != clipId) {
            continue;
        }
        ClipListItem item = rows.item(row);
        item.name = edit.Name.trimmed();
        item.window = edit.Window.trimmed();
        item.url = edit.URL.trimmed();
        item.hotkey = HotkeyDisplayText(edit.HotkeyChars);
        list.updateClipItem(row, item);
        break;
    }
    FViewer.notesStored(clipId, edit.Notes);
}
