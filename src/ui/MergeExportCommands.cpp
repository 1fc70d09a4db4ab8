#include "ui/MergeExportCommands.h"

#include "engine/ClipVault.h"
#include "engine/operations/MergeExport.h"
#include "engine/operations/OffThreadJob.h"
#include "ui/LateError.h"
#include "ui/MainActions.h"
#include "ui/SaveFileDialog.h"

#include <functional>
#include <memory>
#include <optional>

MergeExportCommands::MergeExportCommands(ClipVault& vault, MainActions& actions, QWidget& window)
    : FVault(vault)
    , FWindow(window)
{
    for (Command c : {Command::ToNewClip1, Command::MergetoClip1}) {
        actions.connectCommand(c, this, &MergeExportCommands::ToNewClip1Click);
    }
    for (Command c : {Command::ToFile1, Command::MergetoFile1}) {
        actions.connectCommand(c, this, &MergeExportCommands::ToFile1Click);
    }
    actions.wireSubmenu(Command::MergeClips1);
    actions.connectCommand(Command::ExportCategoryList1, this, &MergeExportCommands::ExportCategoryList1Click);
}

QString MergeExportCommands::chooseFile(const QString& filter)
{
    return SaveFileDialog::getSaveFileName(&FWindow, filter, QString());
}

void MergeExportCommands::ToNewClip1Click()
{
    merge(false);
}

void MergeExportCommands::ToFile1Click()
{
    merge(true);
}

void MergeExportCommands::merge(bool toFile)
{
    MergeExport& merging = FVault.mergeExport();
    std::optional<MergeExport::Merge> merge = merging.prepareMerge(toFile);
    if (!merge) {
        return;
    }
    const MergeExport::ChooseFile choose = [this](const QString& filter) { return chooseFile(filter); };
    if (!merge->hasBig()) {
        std::optional<QString> merged = MergeExport::readBig(*merge);
        if (const std::function<void()> write = merging.finishMerge(*merge, std::move(merged), choose)) {
            write();
        }
        return;
    }
    // The big clips are read and made text, and the merged text made, off the window's thread; the
    // file chosen then is written there too.
    struct Read
    {
        std::optional<QString> merged;
        std::exception_ptr error;
    };
    auto asked = std::make_shared<MergeExport::Merge>(std::move(*merge));
    OffThreadJob::run<Read>(
        this,
        [asked] {
            return Read{MergeExport::readBig(*asked), nullptr};
        },
        [this, asked, choose](Read& read) {
            try {
                if (read.error) {
                    std::rethrow_exception(read.error);
                }
                if (std::function<void()> write =
                        FVault.mergeExport().finishMerge(*asked, std::move(read.merged), choose)) {
                    writeOffThread(std::move(write));
                }
            } catch (const std::exception&) {
                showLateError(std::current_exception());
            }
        });
}

void MergeExportCommands::writeOffThread(std::function<void()> write)
{
    struct Written
    {
        std::exception_ptr error;
    };
    OffThreadJob::run<Written>(
        this,
        [write = std::move(write)] {
            write();
            return Written{};
        },
        [](Written& written) {
            if (written.error) {
                showLateError(written.error);
            }
        });
}

void MergeExportCommands::ExportCategoryList1Click()
{
    FVault.mergeExport().ExportCategoryList1Click([this](const QString& filter) { return chooseFile(filter); });
}
