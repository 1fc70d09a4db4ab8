#pragma once
// The clip list's rows: one compact record per clip, so a category of a hundred thousand clips fits
// in a few megabytes. Names, sizes, dates and addresses live as UTF-8 in one buffer; window titles,
// kinds and hotkey texts are kept once each and shared by the rows that carry them.

#include <QHash>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Memory for a long list: an allocation of 2 MB or more lies on 2 MB pages where the system gives
// them. Fresh memory costs a page fault on the first write to each 4 KB page, and a list of a
// hundred thousand clips writes thousands of them while the program starts.
namespace ListMemory {
void* allocate(std::size_t bytes);
void release(void* memory) noexcept;

template <typename T> struct Allocator
{
    using value_type = T;
    Allocator() = default;
    template <typename U> Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(ListMemory::allocate(n * sizeof(T))); }
    void deallocate(T* memory, std::size_t) noexcept { ListMemory::release(memory); }
    template <typename U> bool operator==(const Allocator<U>&) const noexcept { return true; }
};

struct Release
{
    void operator()(char* memory) const noexcept { release(memory); }
};
using Bytes = std::unique_ptr<char[], Release>;
} // namespace ListMemory

// One clip as the list shows it.
struct ClipListItem
{
    qint64 id = 0;
    QString name;
    QString size;   // as stored
    QString date;   // the stored Date text; the list shows it in the user's locale
    QString window; // the source window's title
    QString type;   // the clip kind
    QString url;    // the source address
    QString hotkey; // the hotkey's display text
};

// 9 bitmap, 16 file list, 17 metafile, 8 any other kind; 10 instead when an address is set.
int ClipListImageIndex(QStringView type, QStringView url);

// The list's text comparison: letters a to z upper-cased, then code unit by code unit; the
// difference of the first differing units (a text that ends first is smaller).
int CompareUpperCase(QStringView a, QStringView b);

class ClipRows
{
public:
    enum class Text
    {
        Name,
        Size,
        Date,
        Url
    };
    enum class Shared
    {
        Window,
        Type,
        Hotkey
    };

    ClipRows();

    int count() const { return int(FRows.size()); }
    bool isEmpty() const { return FRows.empty(); }
    void reserve(int rows);
    void clear();

    void append(qint64 id,
                QStringView name,
                QStringView size,
                QStringView date,
                QStringView window,
                QStringView type,
                QStringView url,
                QStringView hotkey);
    void append(const ClipListItem& item);
    // One of a row's texts as read from the store: ASCII bytes as they are, any other text as UTF-16.
    class Field
    {
    public:
        Field(QStringView text)
            : FText(text)
        {}
        static Field ascii(std::string_view bytes)
        {
            Field field{QStringView()};
            field.FAscii = bytes;
            field.FIsAscii = true;
            return field;
        }
        bool isAscii() const { return FIsAscii; }
        std::string_view asciiBytes() const { return FAscii; }
        QStringView text() const { return FText; }

    private:
        QStringView FText;
        std::string_view FAscii;
        bool FIsAscii = false;
    };
    // Whether the bytes are all ASCII, which UTF-8 and the rows' own form write alike.
    static bool isAscii(std::string_view bytes);
    void append(qint64 id, Field name, Field size, Field date, Field window, Field type, Field url, QStringView hotkey);
    void insert(int position, const ClipListItem& item);
    // The row takes the item's texts (the old ones stay in the blocks until the rows are cleared).
    void replace(int row, const ClipListItem& item);
    void remove(int first, int count = 1);
    void setType(int row, QStringView type);
    // The row of the clip; -1 when none has its id.
    int rowOf(qint64 id) const;
    // order[i] is the row that goes to position i; every row appears once.
    void reorder(const std::vector<int>& order);

    qint64 id(int row) const { return FRows[std::size_t(row)].id; }
    QString text(int row, Text field) const;
    const QString& shared(int row, Shared field) const;
    QString name(int row) const { return text(row, Text::Name); }
    QString size(int row) const { return text(row, Text::Size); }
    QString date(int row) const { return text(row, Text::Date); }
    QString url(int row) const { return text(row, Text::Url); }
    const QString& window(int row) const { return shared(row, Shared::Window); }
    const QString& type(int row) const { return shared(row, Shared::Type); }
    const QString& hotkey(int row) const { return shared(row, Shared::Hotkey); }
    bool hasUrl(int row) const;
    int imageIndex(int row) const;
    ClipListItem item(int row) const;

    // CompareUpperCase of two rows' texts.
    int compare(int a, int b, Text field) const;
    // The rank of each shared text in CompareUpperCase order, for sorting by a shared column.
    std::vector<int> sharedRanks(Shared field) const;
    quint32 sharedIndex(int row, Shared field) const;

private:
    // Each text once; index 0 is the empty text.
    class Pool
    {
    public:
        Pool();
        quint32 add(QStringView text);
        quint32 add(const Field& text);
        const QString& at(quint32 index) const { return FTexts[index]; }
        int count() const { return int(FTexts.size()); }

    private:
        std::vector<QString> FTexts;
        std::vector<quint32> FNext; // the next text with the same hash, or 0
        QHash<size_t, quint32> FFirst;
        quint32 FLast = 0;
        QString FScratch; // an ASCII text widened, kept for its room
    };

    struct Row
    {
        qint64 id;
        quint32 texts; // where the row's texts start among the blocks
        quint32 window;
        quint32 type;
        quint32 hotkey;
    };

    Row makeRow(qint64 id,
                QStringView name,
                QStringView size,
                QStringView date,
                QStringView window,
                QStringView type,
                QStringView url,
                QStringView hotkey);
    Row makeRow(qint64 id, const Field (&texts)[4], quint32 window, quint32 type, quint32 hotkey);
    // The UTF-8 bytes of one of a row's texts.
    std::string_view bytes(int row, Text field) const;
    const Pool& pool(Shared field) const;

    // The texts' bytes in blocks that are never moved, so a long list grows without copying; an
    // offset counts across the blocks.
    struct Block
    {
        ListMemory::Bytes bytes;
        std::size_t size = 0;
    };
    // Blocks of the usual size go back to a small store when the rows go, so the next list reuses
    // memory that is already mapped instead of faulting in new pages.
    class Blocks : public std::vector<Block>
    {
    public:
        Blocks() = default;
        Blocks(Blocks&&) = default;
        Blocks& operator=(Blocks&& other) noexcept;
        ~Blocks();
        void recycle();
    };
    char* allocate(std::size_t bytes, quint32& offset);
    const char* at(quint32 offset) const;

    using Rows = std::vector<Row, ListMemory::Allocator<Row>>;
    Rows FRows;
    Blocks FBlocks;
    std::vector<quint64> FBlockStarts;
    quint64 FEnd = 0;      // the offset after the last byte handed out
    std::size_t FUsed = 0; // bytes used in the last block
    Pool FWindows;
    Pool FTypes;
    Pool FHotkeys;
};
