#include "FakeViews.h"

void FakeClipList::showClips(qint64 categoryId, const std::vector<ClipListItem>& rows)
{
    FRows = rows;
    FShown = categoryId;
    FSelected.clear();
    FLastShown = -1;
    ++FLoads;
}

void FakeClipList::clearClipList()
{
    FRows.clear();
    FShown = -1;
    FSelected.clear();
    FLastShown = -1;
    ++FCleared;
}

void FakeClipList::insertClipItem(int position, const ClipListItem& item)
{
    FRows.insert(FRows.begin() + position, item);
    for (int& row : FSelected) {
        if (row >= position) {
            ++row;
        }
    }
}

void FakeClipList::selectFirstClip()
{
    ++FFirstSelected;
    if (!FRows.empty()) {
        FSelected = {0};
        FLastShown = 0;
    }
}

void FakeClipList::showFirstClip()
{
    ++FShows;
    FLastShown = -1;
    FSelected.clear();
    selectFirstClip();
}

QString FakeClipList::selectedClipId() const
{
    if (FSelected.empty() || FSelected.front() >= int(FRows.size())) {
        return {};
    }
    return FRows[std::size_t(FSelected.front())].subItems.value(6);
}

QStringList FakeClipList::ids() const
{
    QStringList ids;
    for (const ClipListItem& row : FRows) {
        ids << row.subItems.value(6);
    }
    return ids;
}

void FakeClipList::setClipKind(const QString& clipId, const QString& kind, int imageIndex)
{
    for (ClipListItem& row : FRows) {
        if (row.subItems.value(6) == clipId) {
            row.subItems[3] = kind;
            row.imageIndex = imageIndex;
        }
    }
}

void FakeViewer::setEditorsReadOnly(bool readOnly)
{
    FLog << QStringLiteral("%1@%2").arg(readOnly ? "readOnly" : "editable").arg(FKeyCount ? FKeyCount() : 0);
}

namespace {

QString prefix(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QStringLiteral("info:");
    case MessageIcon::Warning:
        return QStringLiteral("warning:");
    case MessageIcon::Error:
        return QStringLiteral("error:");
    case MessageIcon::Question:
        return QStringLiteral("question:");
    case MessageIcon::None:
        break;
    }
    return QStringLiteral("msg:");
}

} // namespace

void FakePrompts::showMessage(MessageIcon icon, const QString& text)
{
    FMessages << prefix(icon) + text;
}

bool FakePrompts::askYesNo(MessageIcon icon, const QString& text)
{
    FMessages << prefix(icon) + text;
    if (FAnswers.empty()) {
        return false;
    }
    const bool answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
}

QString FakePrompts::ShowCategoryNameDialog(const QString& startText)
{
    FNameStarts << startText;
    if (FNames.empty()) {
        return {};
    }
    const QString name = FNames.front();
    FNames.pop_front();
    return name;
}

bool FakePrompts::askComments(QString& comments)
{
    ++FCommentPrompts;
    if (FComments.empty()) {
        return false;
    }
    comments = FComments.front();
    FComments.pop_front();
    return true;
}
