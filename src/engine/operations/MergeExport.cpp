#include "engine/operations/MergeExport.h"

#include "engine/EngineError.h"
#include "engine/operations/ClipStoreOperations.h"
#include "engine/operations/ClipViewerOperations.h"
#include "engine/store/AppSettings.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/ClipDate.h"
#include "engine/store/ClipKind.h"
#include "engine/store/ClipStore.h"
#include "engine/views/ClipListView.h"
#include "engine/views/ClipViewerView.h"
#include "engine/views/Prompts.h"
#include "richtext/RichEditBuffer.h"

#include <QSaveFile>
#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString upperExtension(const QString& fileName)
{
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > slash ? fileName.mid(dot).toUpper() : QString();
}

void writeFile(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw EngineError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    }
}

} // namespace

void MergeExport::resetEditCache()
{
    const AppSettings& s = FSettings();
    RichEditBuffer& edit = FEditCache;
    edit.SetPlainText(false);
    edit.Clear();
    edit.SetFont(s.FDefFont, s.FDefSize, Qt::black);
}

void MergeExport::readTexts(Merge& merge, bool bigOnes)
{
    std::vector<std::size_t> which;
    std::vector<qint64> ids;
    for (std::size_t i = 0; i < merge.ids.size(); ++i) {
        if (!merge.texts[i] && (bigOnes || !merge.bigReaders[i])) {
            which.push_back(i);
            ids.push_back(merge.ids[i]);
        }
    }
    auto next = which.begin();
    FRun->store.forEachClipContent(ids, [&](const QByteArray& content) {
        FEditCache.LoadFromStream(content);
        merge.texts[*next++] = FEditCache.Text();
    });
}

QString MergeExport::joined(const Merge& merge)
{
    qsizetype size = 0;
    for (const std::optional<QString>& text : merge.texts) {
        size += kCrLf.size() + (text ? text->size() : 0);
    }
    QString merged;
    merged.reserve(size);
    for (const std::optional<QString>& text : merge.texts) {
        merged += kCrLf;
        if (text) {
            merged += *text;
        }
    }
    return merged;
}

QByteArray MergeExport::mergedTextFile(const QString& merged)
{
    return QByteArray("\xEF\xBB\xBF") + (merged + kCrLf).toUtf8();
}

bool MergeExport::Merge::hasBig() const
{
    return std::any_of(bigReaders.begin(), bigReaders.end(), [](const auto& read) { return bool(read); });
}

void MergeExport::MergeClips(bool toFile, const ChooseFile& chooseFile)
{
    std::optional<Merge> merge = prepareMerge(toFile);
    if (!merge) {
        return;
    }
    std::optional<QString> merged = readBig(*merge);
    if (const std::function<void()> write = finishMerge(*merge, std::move(merged), chooseFile)) {
        write();
    }
}

std::optional<MergeExport::Merge> MergeExport::prepareMerge(bool toFile)
{
    if (!isRunning()) {
        return std::nullopt;
    }
    const VaultViews& views = FViews;
    const std::vector<int> selected = views.clipList.selectedRows();
    if (selected.empty()) {
        return std::nullopt;
    }
    if (!toFile && FRun->database.readOnly()) {
        views.prompts.showMessage(MessageIcon::Information, VaultTexts::ReadOnlyStatus);
        return std::nullopt;
    }
    Merge merge;
    merge.toFile = toFile;
    const ClipRows& rows = views.clipList.clipRows();
    ClipDatabase& db = FRun->database;
    for (const int row : selected) {
        if (isPictureType(rows.type(row))) {
            continue;
        }
        const qint64 id = rows.id(row);
        merge.ids.push_back(id);
        std::function<std::optional<QByteArray>()> read;
        // A clip listed this big is read as the viewer reads it: beside the window, on a connection of
        // its own. The others are read together here, as before.
        qint64 blobId = -1;
        qint64 length = 0;
        if (rows.size(row).toLongLong() >= ClipViewerView::kReadLaterBytes && db.findClipBlob(id, blobId, length) &&
            length >= ClipViewerView::kReadLaterBytes) {
            read = [path = db.FBlobDb().path(), blobId, id, timeout = db.busyTimeout()] {
                return ClipDatabase::readClipBlob(path, blobId, id, timeout);
            };
        }
        merge.bigReaders.push_back(std::move(read));
    }
    merge.category = views.clipList.shownCategoryId();
    merge.texts.resize(merge.ids.size());
    resetEditCache();
    readTexts(merge, false);
    return merge;
}

std::optional<QString> MergeExport::readBig(Merge& merge)
{
    bool all = true;
    for (std::size_t i = 0; i < merge.ids.size(); ++i) {
        if (merge.texts[i] || !merge.bigReaders[i]) {
            continue;
        }
        if (const std::optional<QByteArray> content = merge.bigReaders[i]()) {
            // Made text as the hidden editor makes it, in a buffer of this thread's own.
            RichEditBuffer edit;
            edit.SetPlainText(false);
            edit.LoadFromStream(*content);
            merge.texts[i] = edit.Text();
        } else {
            all = false;
        }
    }
    return all ? std::optional<QString>(joined(merge)) : std::nullopt;
}

std::function<void()>
MergeExport::finishMerge(Merge& merge, std::optional<QString> merged, const ChooseFile& chooseFile)
{
    if (!isRunning()) {
        return nullptr;
    }
    resetEditCache();
    if (!merged) {
        // A big clip that could not be read beside the window: as the window reads it.
        readTexts(merge, true);
        merged = joined(merge);
    }
    // In the font just set, black, no style: the whole text as selecting it all and setting the
    // font would leave it.
    FEditCache.SetText(*merged);
    const VaultViews& views = FViews;
    if (!merge.toFile) {
        FRun->storeOps.AddClip({.Name = QStringLiteral("Merged Clip"),
                                .Size = merged->size(),
                                .Window = QStringLiteral("Snipvault"),
                                .Type = ClipType::Text,
                                .CatID = merge.category});
        views.viewer.setTabIndex(ViewerTab::Clip);
        FViewer.tc1Change(false);
        return nullptr;
    }
    const QString fileName = chooseFile ? chooseFile(MergeFilter) : QString();
    if (fileName.isEmpty()) {
        return nullptr;
    }
    if (upperExtension(fileName) != u".RTF") {
        return [fileName, merged = *merged] { writeFile(fileName, mergedTextFile(merged)); };
    }
    const AppSettings& s = FSettings();
    return [fileName, merged = *merged, font = s.FDefFont, size = s.FDefSize] {
        // As EditCache holds it now, in a buffer of the writing thread's own.
        RichEditBuffer edit;
        edit.SetPlainText(false);
        edit.SetFont(font, size, Qt::black);
        edit.SetText(merged);
        writeFile(fileName, edit.SaveToStream());
    };
}

ListExport::List MergeExport::shownList() const
{
    const ClipListView& list = FViews.clipList;
    ListExport::List out;
    const std::vector<ClipListColumn> columns = list.shownColumns();
    std::vector<std::pair<int, int>> byPosition;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        out.columns.push_back({columns[i].caption, columns[i].width});
        byPosition.emplace_back(columns[i].position, int(i));
    }
    std::sort(byPosition.begin(), byPosition.end());
    for (const auto& [position, column] : byPosition) {
        out.displayOrder.push_back(column);
    }
    const ClipRows& rows = list.clipRows();
    out.items.reserve(std::size_t(rows.count()));
    for (int r = 0; r < rows.count(); ++r) {
        out.items.push_back({rows.name(r),
                             {rows.size(r), ClipDate::displayText(rows.date(r)), rows.window(r), rows.type(r),
                              rows.url(r), rows.hotkey(r), QString::number(rows.id(r))},
                             rows.imageIndex(r)});
    }
    return out;
}

void MergeExport::ExportCategoryList1Click(const ChooseFile& chooseFile)
{
    if (!isRunning() || !chooseFile) {
        return;
    }
    const QString fileName = chooseFile(ExportFilter);
    if (fileName.isEmpty()) {
        return;
    }
    ListExport::ExportList(shownList(), fileName, !FSettings().FDisableURLs);
}
