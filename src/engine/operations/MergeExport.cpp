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

QString MergeExport::mergeIntoEditCache(const std::vector<qint64>& clipIds)
{
    const AppSettings& s = FSettings();
    RichEditBuffer& edit = FEditCache;
    edit.SetPlainText(false);
    edit.Clear();
    edit.SetFont(s.FDefFont, s.FDefSize, Qt::black);
    QString merged;
    FRun->store.forEachClipContent(clipIds, [&](const QByteArray& content) {
        edit.LoadFromStream(content);
        merged += kCrLf + edit.Text();
    });
    // In the font just set, black, no style: the whole text as selecting it all and setting the
    // font would leave it.
    edit.SetText(merged);
    return merged;
}

QByteArray MergeExport::mergedTextFile(const QString& merged)
{
    return QByteArray("\xEF\xBB\xBF") + (merged + kCrLf).toUtf8();
}

void MergeExport::MergeClips(bool toFile, const ChooseFile& chooseFile)
{
    if (!isRunning()) {
        return;
    }
    const VaultViews& views = FViews;
    const std::vector<int> selected = views.clipList.selectedRows();
    if (selected.empty()) {
        return;
    }
    if (!toFile && FRun->database.readOnly()) {
        views.prompts.showMessage(MessageIcon::Information, VaultTexts::ReadOnlyStatus);
        return;
    }
    const ClipRows& rows = views.clipList.clipRows();
    std::vector<qint64> ids;
    for (const int row : selected) {
        if (!isPictureType(rows.type(row))) {
            ids.push_back(rows.id(row));
        }
    }
    const qint64 category = views.clipList.shownCategoryId();
    const QString merged = mergeIntoEditCache(ids);
    if (!toFile) {
        FRun->storeOps.AddClip({.Name = QStringLiteral("Merged Clip"),
                                .Size = merged.size(),
                                .Window = QStringLiteral("Snipvault"),
                                .Type = ClipType::Text,
                                .CatID = category});
        views.viewer.setTabIndex(ViewerTab::Clip);
        FViewer.tc1Change(false);
        return;
    }
    const QString fileName = chooseFile ? chooseFile(MergeFilter) : QString();
    if (fileName.isEmpty()) {
        return;
    }
    writeFile(fileName, upperExtension(fileName) == u".RTF" ? FEditCache.SaveToStream() : mergedTextFile(merged));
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
