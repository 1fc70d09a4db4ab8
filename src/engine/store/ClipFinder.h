#pragma once
// The search of the clips on the database alone: by a column with one LIKE pattern, or by the text of
// every clip that is not a bitmap, in one category or in all of them.

#include "engine/store/ClipRows.h"
#include "richtext/RichEditBuffer.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

class ClipDatabase;

// The fields of the Search group, in its order.
enum class SearchField
{
    Text,
    Name,
    Window,
    URL,
    Comments
};

struct SearchRequest
{
    QString text;
    SearchField field = SearchField::Text;
    bool allCategories = false;
    qint64 categoryId = 0; // searched when not allCategories
};

// A found clip's image: 9 bitmap, 16 file list, 8 any other kind (metafiles too); 10 instead when
// an address is set.
int FoundClipImageIndex(QStringView type, QStringView url);

// The search itself, on the database alone.
class ClipFinder
{
public:
    // Called before each clip whose content is read, with the number of clips seen so far; false stops
    // the search (the clips found until then are kept).
    using Progress = std::function<bool(int count)>;
    // Called between the steps that locate the contents of a big table (no statement open then);
    // false stops the search.
    using Between = std::function<bool()>;

    explicit ClipFinder(ClipDatabase& db)
        : FDb(db)
    {}

    struct Result
    {
        ClipRows rows; // in the table's own order
        bool stopped = false;
    };
    Result find(const SearchRequest& request, const Progress& progress = {}, const Between& between = {});

    // The clip's content read as the rich edit reads it contains the text, letters a to z without
    // case; upperText is the text already upper-cased. An empty text is in nothing.
    bool contentContains(QByteArrayView content, const QString& upperText);

    // Ends the read of the contents until the next clip is read, so that others may write meanwhile.
    void pauseReading();

private:
    Result findByColumn(const SearchRequest& request);
    Result findByContent(const SearchRequest& request, const Progress& progress, const Between& between);

    ClipDatabase& FDb;
    RichEditBuffer ClipText; // one clip's content at a time
    bool FReading = false;   // a read transaction of the contents is open
};
