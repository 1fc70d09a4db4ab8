#include "ui/ClipViewerCommands.h"

#include "components/ClipViewerControl.h"
#include "engine/ClipVault.h"
#include "engine/operations/ClipFileWriter.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/operations/OffThreadJob.h"
#include "engine/views/ClipListView.h"
#include "ui/LateError.h"
#include "ui/MainActions.h"
#include "ui/MessageBox.h"
#include "ui/SaveFileDialog.h"

ClipViewerCommands::ClipViewerCommands(ClipVault& vault, MainActions& actions, ClipViewerControl& viewer)
    : FVault(vault)
    , FViewer(viewer)
{
    for (Command c : {Command::SaveAs1, Command::SaveAs2, Command::popSaveAs}) {
        actions.connectCommand(c, this, &ClipViewerCommands::SaveAs1Click);
    }
    actions.connectCommand(Command::vpCopy, this, &ClipViewerCommands::vpCopyClick);
}

void ClipViewerCommands::SaveAs1Click()
{
    bool picture = FViewer.imageViewVisible();
    bool text = FViewer.editViewVisible();
    if (!picture && !text) {
        // The Comments or the Web Browser tab is on view: the Clip tab still holds the selected clip.
        if (FVault.views().clipList.selectedRow() < 0 || FVault.viewerOps().shownClipId() < 0) {
            MessageBox::information(&FViewer, QStringLiteral("Select a clip to save it."));
            return;
        }
        picture = FViewer.clipPane() == ClipPane::Picture;
        text = !picture;
    }
    if (picture) {
        const QString name = SaveFileDialog::getSaveFileName(
            &FViewer, QStringLiteral("Bitmap (*.bmp *.BMP);;JPEG (*.jpg *.JPG);;All Files (*)"), QStringLiteral("bmp"));
        if (!name.isEmpty()) {
            ClipFileWriter::savePicture(FViewer.shownPicture(), name);
        }
    }
    if (text) {
        const QString name = SaveFileDialog::getSaveFileName(
            &FViewer, QStringLiteral("Rich Text Files (*.rtf *.RTF);;Text Files (*.txt *.TXT);;All Files (*)"),
            QString());
        if (name.isEmpty()) {
            return;
        }
        if (FViewer.editorShowsPart()) {
            // The editor holds only the clip's first part: the file gets the stored clip whole.
            saveWholeClip(name);
        } else {
            ClipFileWriter::saveText(FViewer.editorDocument(), name);
        }
    }
}

void ClipViewerCommands::saveWholeClip(const QString& fileName)
{
    ClipViewerOperations& ops = FVault.viewerOps();
    auto read = ops.shownClipReader();
    if (!read) {
        ClipFileWriter::saveContent(ops.shownClipContent(), fileName);
        return;
    }
    // A big clip is read, made a document and written off the window's thread: seconds for a clip
    // of a hundred megabytes.
    struct Saved
    {
        bool read = false;
        std::exception_ptr error;
    };
    const qint64 clip = ops.shownClipId();
    OffThreadJob::run<Saved>(
        this,
        [read = std::move(read), fileName] {
            Saved saved;
            if (const std::optional<QByteArray> content = read()) {
                saved.read = true;
                ClipFileWriter::saveContent(*content, fileName);
            }
            return saved;
        },
        [this, clip, fileName](Saved& saved) {
            try {
                if (saved.error) {
                    std::rethrow_exception(saved.error);
                }
                if (!saved.read) {
                    // The file could not be read from beside the window (locked, the clip gone): as the
                    // window reads it.
                    ClipFileWriter::saveContent(FVault.viewerOps().clipContent(clip), fileName);
                }
            } catch (const std::exception&) {
                showLateError(std::current_exception());
            }
        });
}

void ClipViewerCommands::vpCopyClick()
{
    FVault.viewerOps().vpCopyClick();
}
