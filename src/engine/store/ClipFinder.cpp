#include "engine/store/ClipFinder.h"

#include "engine/EngineError.h"
#include "engine/hotkeys/HotkeyText.h"
#include "engine/store/ClipDatabase.h"
#include "engine/store/ClipKind.h"

#include <QElapsedTimer>
#include <QHash>
#include <limits>

namespace {

const QString kSelectColumns =
    QStringLiteral("SELECT Name, Size, Date, Window, Type, URL, HotkeyChars, ROWID FROM CLIPDATA");

QString columnOf(SearchField field)
{
    switch (field) {
    case SearchField::Name:
        return QStringLiteral("Name");
    case SearchField::Window:
        return QStringLiteral("Window");
    case SearchField::URL:
        return QStringLiteral("URL");
    case SearchField::Comments:
        return QStringLiteral("Notes");
    case SearchField::Text:
        break;
    }
    return {};
}

// Without the blanks and control characters around it.
QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front().unicode() <= u' ') {
        text = text.mid(1);
    }
    while (!text.isEmpty() && text.back().unicode() <= u' ') {
        text.chop(1);
    }
    return text;
}

void upperAsciiInPlace(QString& text)
{
    char16_t* s = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        if (s[i] >= u'a' && s[i] <= u'z') {
            s[i] = char16_t(s[i] - 32);
        }
    }
}

// The rows of a query over kSelectColumns, in the found clips' layout.
class FoundRows
{
public:
    void append(const SqliteStatement& select)
    {
        const QStringView code = select.columnTextView(6);
        QString hotkey;
        if (!code.isEmpty()) {
            auto known = FHotkeys.constFind(code.toString());
            if (known == FHotkeys.cend()) {
                known = FHotkeys.insert(code.toString(), HotkeyDisplayText(code.toString()));
            }
            hotkey = known.value();
        }
        FRows.append(select.columnInt64(7), trimBlanks(select.columnTextView(0)), trimBlanks(select.columnTextView(1)),
                     trimBlanks(select.columnTextView(2)), trimBlanks(select.columnTextView(3)),
                     trimBlanks(select.columnTextView(4)), trimBlanks(select.columnTextView(5)), hotkey);
    }
    ClipRows take() { return std::move(FRows); }

private:
    ClipRows FRows;
    QHash<QString, QString> FHotkeys;
};

} // namespace

int FoundClipImageIndex(QStringView type, QStringView url)
{
    if (!trimBlanks(url).isEmpty()) {
        return 10;
    }
    const QStringView kind = trimBlanks(type);
    if (kind == ClipType::Bitmap) {
        return 9;
    }
    if (kind == ClipType::DropFiles) {
        return 16;
    }
    return 8;
}

namespace {

// Content rows located per statement before the window takes its events.
constexpr int kLocateStep = 1000;

} // namespace

ClipFinder::Result ClipFinder::find(const SearchRequest& request, const Progress& progress, const Between& between)
{
    if (request.field == SearchField::Text) {
        return findByContent(request, progress, between);
    }
    return findByColumn(request);
}

ClipFinder::Result ClipFinder::findByColumn(const SearchRequest& request)
{
    QString sql = kSelectColumns + QStringLiteral(" WHERE ") + columnOf(request.field) + QStringLiteral(" LIKE ?");
    if (!request.allCategories) {
        sql += QStringLiteral(" AND CatID = ?");
    }
    SqliteStatement select = FDb.FDb().tryPrepare(sql);
    if (!select.isValid()) {
        return {};
    }
    // The text goes in as it is: a percent sign or an underscore in it is a wildcard.
    select.bindText(1, QStringLiteral("%") + request.text + QStringLiteral("%"));
    if (!request.allCategories) {
        select.bindInt64(2, request.categoryId);
    }
    FoundRows found;
    while (select.step() == StepResult::Row) {
        found.append(select);
    }
    return {found.take(), false};
}

ClipFinder::Result
ClipFinder::findByContent(const SearchRequest& request, const Progress& progress, const Between& between)
{
    // The rows are read whole before any content, so no statement stays open while the window takes
    // its events: a capture meanwhile writes as it always does.
    ClipRows candidates;
    {
        QString sql = kSelectColumns;
        if (!request.allCategories) {
            sql += QStringLiteral(" WHERE CatID = ?");
        }
        SqliteStatement select = FDb.FDb().tryPrepare(sql);
        if (!select.isValid()) {
            return {};
        }
        if (!request.allCategories) {
            select.bindInt64(1, request.categoryId);
        }
        FoundRows rows;
        while (select.step() == StepResult::Row) {
            rows.append(select);
        }
        candidates = rows.take();
    }
    QString upperText = request.text;
    upperAsciiInPlace(upperText);
    Result result;
    if (candidates.isEmpty() || upperText.isEmpty()) {
        return result; // an empty text is in no clip
    }

    // BLOBS has no index on ClipID: asking for each clip's content by its clip would read the whole
    // table every time. Where each content row lies is read once, in one pass.
    // That pass reads the whole table: it goes in steps of rows, each a statement of its own, and the
    // window takes its events between them.
    QHash<qint64, qint64> contentRows;
    {
        SqliteStatement rows = FDb.FBlobDb().prepare(
            QStringLiteral("SELECT ClipID, ROWID FROM BLOBS WHERE ROWID > ? ORDER BY ROWID LIMIT ?"));
        qint64 after = std::numeric_limits<qint64>::min();
        for (bool more = true; more;) {
            rows.bindInt64(1, after).bindInt64(2, kLocateStep);
            int seen = 0;
            while (rows.step() == StepResult::Row) {
                // In ROWID order: the first row of a clip is its content, as loading it by its clip gives it.
                const qint64 clip = rows.columnInt64(0);
                after = rows.columnInt64(1);
                if (!contentRows.contains(clip)) {
                    contentRows.insert(clip, after);
                }
                ++seen;
            }
            rows.reset();
            more = seen == kLocateStep;
            if (more && between && !between()) {
                result.stopped = true;
                return result;
            }
        }
    }
    SqliteStatement fetch =
        FDb.FBlobDb().prepare(QStringLiteral("SELECT ITEM FROM BLOBS WHERE ROWID = ? AND ClipID = ?"));
    QByteArray content;
    // The contents are read in one read transaction at a time (one lock, one check of the file), ended
    // whenever the window takes its events; ending it here too when the scan ends, however it ends.
    struct EndReading
    {
        ClipFinder& finder;
        ~EndReading() { finder.pauseReading(); }
    } endReading{*this};
    for (int i = 0; i < candidates.count(); ++i) {
        if (candidates.type(i) == ClipType::Bitmap) {
            continue;
        }
        if (progress && !progress(i + 1)) {
            result.stopped = true;
            break;
        }
        const qint64 id = candidates.id(i);
        if (!FReading) {
            FDb.FBlobDb().execute(QStringLiteral("BEGIN"));
            FReading = true;
        }
        content.clear();
        const auto at = contentRows.constFind(id);
        if (at != contentRows.cend()) {
            fetch.bindInt64(1, at.value()).bindInt64(2, id);
            const bool there = fetch.step() == StepResult::Row;
            if (there) {
                content = fetch.columnBlob(0);
            }
            fetch.reset();
            if (!there) {
                FDb.LoadClipBlob(content, id); // the row moved while the window took its events
            }
        }
        if (contentContains(content, upperText)) {
            result.rows.append(candidates.item(i));
        }
    }
    return result;
}

void ClipFinder::pauseReading()
{
    if (!FReading) {
        return;
    }
    FReading = false;
    // Only read in it: should it fail to end, it is rolled back, never left holding the lock.
    try {
        FDb.FBlobDb().execute(QStringLiteral("COMMIT"));
    } catch (const EngineError&) {
        try {
            FDb.FBlobDb().execute(QStringLiteral("ROLLBACK"));
        } catch (const EngineError&) {
        }
    }
}

bool ClipFinder::contentContains(QByteArrayView content, const QString& upperText)
{
    if (upperText.isEmpty()) {
        return false;
    }
    // An RTF document reads as rich text, anything else as plain text.
    ClipText.SetPlainText(false);
    ClipText.Clear();
    ClipText.LoadFromStream(content);
    QString text = ClipText.Text();
    ClipText.Clear();
    upperAsciiInPlace(text);
    return text.contains(upperText);
}
