#include "engine/store/ClipRows.h"

#include "engine/EngineError.h"
#include "engine/store/ClipKind.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <numeric>
#include <sys/mman.h>

void* ListMemory::allocate(std::size_t bytes)
{
    constexpr std::size_t kLargePage = 2 * 1024 * 1024;
    if (bytes < kLargePage) {
        if (void* memory = std::malloc(std::max<std::size_t>(bytes, 1)))
            return memory;
        throw std::bad_alloc();
    }
    const std::size_t size = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void* memory = std::aligned_alloc(kLargePage, size);
    if (!memory)
        throw std::bad_alloc();
    // A hint only: without large pages the memory is as any other.
    madvise(memory, size, MADV_HUGEPAGE);
    return memory;
}

void ListMemory::release(void* memory) noexcept
{
    std::free(memory);
}

int ClipListImageIndex(QStringView type, QStringView url)
{
    if (!url.trimmed().isEmpty())
        return 10;
    const QStringView kind = type.trimmed();
    if (kind == ClipType::Bitmap)
        return 9;
    if (kind == ClipType::DropFiles)
        return 16;
    if (kind == ClipType::Metafile)
        return 17;
    return 8;
}

namespace {

int upper(int unit)
{
    return unit >= 'a' && unit <= 'z' ? unit - ('a' - 'A') : unit;
}

// A text that has ended compares as a unit 0 that is smaller than any other.
int difference(int a, int b)
{
    const int d = std::max(a, 0) - std::max(b, 0);
    if (d != 0)
        return d;
    return a < 0 ? -1 : 1;
}

// UTF-8 where a lone surrogate keeps its own three-byte form, so every QString comes back whole.
// Writes at out, which has room for utf8Length(text) bytes; returns the end.
char* writeUtf8(char* out, QStringView text)
{
    const qsizetype n = text.size();
    const char16_t* s = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        // Four ASCII units at a time: most names, windows and addresses are ASCII.
        while (i + 4 <= n) {
            quint64 units;
            std::memcpy(&units, s + i, sizeof units);
            if (units & 0xFF80FF80FF80FF80ull)
                break;
            out[0] = char(units);
            out[1] = char(units >> 16);
            out[2] = char(units >> 32);
            out[3] = char(units >> 48);
            out += 4;
            i += 4;
        }
        if (i >= n)
            break;
        char32_t c = s[i];
        if (c < 0x80) {
            *out++ = char(c);
            continue;
        }
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Reads back what writeUtf8 wrote, one UTF-16 code unit at a time.
class Utf16Units
{
public:
    explicit Utf16Units(std::string_view bytes)
        : FBytes(bytes)
    {}
    // The next unit; -1 at the end.
    int next()
    {
        if (FPending) {
            const int unit = FPending;
            FPending = 0;
            return unit;
        }
        if (FAt >= FBytes.size())
            return -1;
        const auto lead = static_cast<unsigned char>(FBytes[FAt++]);
        if (lead < 0x80)
            return lead;
        int follow = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        char32_t c = lead & (lead >= 0xF0 ? 0x07 : lead >= 0xE0 ? 0x0F : 0x1F);
        while (follow-- > 0 && FAt < FBytes.size())
            c = (c << 6) | (static_cast<unsigned char>(FBytes[FAt++]) & 0x3F);
        if (c < 0x10000)
            return int(c);
        c -= 0x10000;
        FPending = int(0xDC00 | (c & 0x3FF));
        return int(0xD800 | (c >> 10));
    }

private:
    std::string_view FBytes;
    std::size_t FAt = 0;
    int FPending = 0;
};

QString fromUtf8(std::string_view bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    Utf16Units units(bytes);
    for (int unit = units.next(); unit >= 0; unit = units.next())
        text.append(QChar(char16_t(unit)));
    return text;
}

// Each text is its length in bytes (four bytes, little-endian) and its bytes.
std::size_t readLength(const char*& at)
{
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= std::size_t(static_cast<unsigned char>(*at++)) << (8 * i);
    return length;
}

char* writeText(char* out, QStringView text)
{
    char* bytes = writeUtf8(out + 4, text);
    const auto length = quint32(bytes - (out + 4));
    for (int i = 0; i < 4; ++i)
        out[i] = char((length >> (8 * i)) & 0xFF);
    return bytes;
}

char* writeAscii(char* out, std::string_view bytes)
{
    const auto length = quint32(bytes.size());
    for (int i = 0; i < 4; ++i)
        out[i] = char((length >> (8 * i)) & 0xFF);
    if (!bytes.empty())
        std::memcpy(out + 4, bytes.data(), bytes.size());
    return out + 4 + bytes.size();
}

} // namespace

int CompareUpperCase(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int ua = upper(a[i].unicode());
        const int ub = upper(b[i].unicode());
        if (ua != ub)
            return ua - ub;
    }
    if (a.size() == b.size())
        return 0;
    return difference(a.size() > n ? upper(a[n].unicode()) : -1, b.size() > n ? upper(b[n].unicode()) : -1);
}

ClipRows::Pool::Pool()
{
    FTexts.emplace_back();
    FNext.push_back(0);
}

quint32 ClipRows::Pool::add(QStringView text)
{
    if (text.isEmpty())
        return 0;
    // Neighbouring clips mostly come from the same window.
    if (FTexts[FLast] == text)
        return FLast;
    const size_t hash = qHash(text);
    const auto first = FFirst.constFind(hash);
    quint32 index = first == FFirst.cend() ? 0 : first.value();
    for (; index != 0; index = FNext[index]) {
        if (FTexts[index] == text) {
            FLast = index;
            return index;
        }
    }
    if (FTexts.size() >= std::numeric_limits<quint32>::max())
        throw EngineError(QStringLiteral("Too many different texts in the clip list"));
    const auto added = quint32(FTexts.size());
    FTexts.push_back(text.toString());
    FNext.push_back(first == FFirst.cend() ? 0 : first.value());
    FFirst.insert(hash, added);
    FLast = added;
    return added;
}

quint32 ClipRows::Pool::add(const Field& text)
{
    if (!text.isAscii())
        return add(text.text());
    const std::string_view bytes = text.asciiBytes();
    if (bytes.empty())
        return 0;
    if (FTexts[FLast] == QLatin1StringView(bytes.data(), qsizetype(bytes.size())))
        return FLast;
    FScratch.resize(qsizetype(bytes.size()));
    char16_t* out = reinterpret_cast<char16_t*>(FScratch.data());
    for (const char c : bytes)
        *out++ = char16_t(static_cast<unsigned char>(c));
    return add(QStringView(FScratch));
}

bool ClipRows::isAscii(std::string_view bytes)
{
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        quint64 units;
        std::memcpy(&units, bytes.data() + i, sizeof units);
        if (units & 0x8080808080808080ull)
            return false;
    }
    for (; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

ClipRows::ClipRows() = default;

void ClipRows::reserve(int rows)
{
    FRows.reserve(std::size_t(std::max(rows, 0)));
}

void ClipRows::clear()
{
    *this = ClipRows();
}

ClipRows::Row ClipRows::makeRow(qint64 id,
                                QStringView name,
                                QStringView size,
                                QStringView date,
                                QStringView window,
                                QStringView type,
                                QStringView url,
                                QStringView hotkey)
{
    const Field texts[] = {name, size, date, url};
    return makeRow(id, texts, FWindows.add(window), FTypes.add(type), FHotkeys.add(hotkey));
}

ClipRows::Row ClipRows::makeRow(qint64 id, const Field (&texts)[4], quint32 window, quint32 type, quint32 hotkey)
{
    Row row{id, 0, window, type, hotkey};
    // Room for the longest form (three bytes a UTF-16 unit), then what was not used is given back.
    std::size_t room = 0;
    for (const Field& text : texts)
        room += 4 + (text.isAscii() ? text.asciiBytes().size() : 3 * std::size_t(text.text().size()));
    char* const start = allocate(room, row.texts);
    char* out = start;
    for (const Field& text : texts) {
        if (text.isAscii())
            out = writeAscii(out, text.asciiBytes());
        else
            out = writeText(out, text.text());
    }
    const std::size_t unused = room - std::size_t(out - start);
    FUsed -= unused;
    FEnd -= unused;
    return row;
}

void ClipRows::append(qint64 id,
                      QStringView name,
                      QStringView size,
                      QStringView date,
                      QStringView window,
                      QStringView type,
                      QStringView url,
                      QStringView hotkey)
{
    FRows.push_back(makeRow(id, name, size, date, window, type, url, hotkey));
}

void ClipRows::append(
    qint64 id, Field name, Field size, Field date, Field window, Field type, Field url, QStringView hotkey)
{
    const Field texts[] = {name, size, date, url};
    FRows.push_back(makeRow(id, texts, FWindows.add(window), FTypes.add(type), FHotkeys.add(hotkey)));
}

void ClipRows::append(const ClipListItem& item)
{
    append(item.id, item.name, item.size, item.date, item.window, item.type, item.url, item.hotkey);
}

void ClipRows::insert(int position, const ClipListItem& item)
{
    const Row row = makeRow(item.id, item.name, item.size, item.date, item.window, item.type, item.url, item.hotkey);
    FRows.insert(FRows.begin() + std::clamp(position, 0, count()), row);
}

void ClipRows::replace(int row, const ClipListItem& item)
{
    FRows[std::size_t(row)] =
        makeRow(item.id, item.name, item.size, item.date, item.window, item.type, item.url, item.hotkey);
}

void ClipRows::remove(int first, int count)
{
    FRows.erase(FRows.begin() + first, FRows.begin() + first + count);
}

void ClipRows::setType(int row, QStringView type)
{
    FRows[std::size_t(row)].type = FTypes.add(type);
}

int ClipRows::rowOf(qint64 id) const
{
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        if (FRows[i].id == id) {
            return int(i);
        }
    }
    return -1;
}

void ClipRows::reorder(const std::vector<int>& order)
{
    Rows rows;
    rows.reserve(order.size());
    for (int from : order)
        rows.push_back(FRows[std::size_t(from)]);
    FRows = std::move(rows);
}

namespace {

constexpr std::size_t kBlockSize = 2 * 1024 * 1024;
constexpr std::size_t kKeptBlocks = 16;

std::vector<ListMemory::Bytes>& keptBlocks()
{
    static std::vector<ListMemory::Bytes> blocks;
    return blocks;
}

} // namespace

void ClipRows::Blocks::recycle()
{
    for (Block& block : *this) {
        if (block.size == kBlockSize && keptBlocks().size() < kKeptBlocks)
            keptBlocks().push_back(std::move(block.bytes));
    }
    clear();
}

ClipRows::Blocks& ClipRows::Blocks::operator=(Blocks&& other) noexcept
{
    if (this != &other) {
        recycle();
        std::vector<Block>::operator=(std::move(other));
    }
    return *this;
}

ClipRows::Blocks::~Blocks()
{
    recycle();
}

char* ClipRows::allocate(std::size_t bytes, quint32& offset)
{
    constexpr std::size_t blockSize = kBlockSize;
    if (FBlocks.empty() || FUsed + bytes > FBlocks.back().size) {
        // The rest of a full block stays unused; a text longer than a block gets one of its own.
        if (!FBlocks.empty())
            FEnd += FBlocks.back().size - FUsed;
        const std::size_t size = std::max(blockSize, bytes);
        if (size == kBlockSize && !keptBlocks().empty()) {
            FBlocks.push_back(Block{std::move(keptBlocks().back()), size});
            keptBlocks().pop_back();
        } else {
            FBlocks.push_back(Block{ListMemory::Bytes(static_cast<char*>(ListMemory::allocate(size))), size});
        }
        FBlockStarts.push_back(FEnd);
        FUsed = 0;
    }
    if (FEnd + bytes > std::numeric_limits<quint32>::max())
        throw EngineError(QStringLiteral("The clip list is too large"));
    offset = quint32(FEnd);
    char* out = FBlocks.back().bytes.get() + FUsed;
    FUsed += bytes;
    FEnd += bytes;
    return out;
}

const char* ClipRows::at(quint32 offset) const
{
    const auto block = std::upper_bound(FBlockStarts.begin(), FBlockStarts.end(), quint64(offset)) - 1;
    const std::size_t index = std::size_t(block - FBlockStarts.begin());
    return FBlocks[index].bytes.get() + (offset - *block);
}

std::string_view ClipRows::bytes(int row, Text field) const
{
    const char* at = this->at(FRows[std::size_t(row)].texts);
    for (int i = 0;; ++i) {
        const std::size_t length = readLength(at);
        if (i == int(field))
            return std::string_view(at, length);
        at += length;
    }
}

QString ClipRows::text(int row, Text field) const
{
    return fromUtf8(bytes(row, field));
}

const ClipRows::Pool& ClipRows::pool(Shared field) const
{
    switch (field) {
    case Shared::Window:
        return FWindows;
    case Shared::Type:
        return FTypes;
    case Shared::Hotkey:
        break;
    }
    return FHotkeys;
}

quint32 ClipRows::sharedIndex(int row, Shared field) const
{
    const Row& r = FRows[std::size_t(row)];
    switch (field) {
    case Shared::Window:
        return r.window;
    case Shared::Type:
        return r.type;
    case Shared::Hotkey:
        break;
    }
    return r.hotkey;
}

const QString& ClipRows::shared(int row, Shared field) const
{
    return pool(field).at(sharedIndex(row, field));
}

bool ClipRows::hasUrl(int row) const
{
    const std::string_view url = bytes(row, Text::Url);
    return std::any_of(url.begin(), url.end(), [](char c) { return !QChar::isSpace(static_cast<unsigned char>(c)); });
}

int ClipRows::imageIndex(int row) const
{
    if (hasUrl(row))
        return 10;
    return ClipListImageIndex(type(row), QStringView());
}

ClipListItem ClipRows::item(int row) const
{
    return ClipListItem{id(row), name(row), size(row), date(row), window(row), type(row), url(row), hotkey(row)};
}

int ClipRows::compare(int a, int b, Text field) const
{
    Utf16Units ua(bytes(a, field));
    Utf16Units ub(bytes(b, field));
    for (;;) {
        const int x = ua.next();
        const int y = ub.next();
        if (x < 0 && y < 0)
            return 0;
        const int cx = upper(x);
        const int cy = upper(y);
        if (cx != cy || x < 0 || y < 0)
            return difference(cx, cy);
    }
}

std::vector<int> ClipRows::sharedRanks(Shared field) const
{
    const Pool& texts = pool(field);
    std::vector<int> byText(std::size_t(texts.count()));
    std::iota(byText.begin(), byText.end(), 0);
    std::stable_sort(byText.begin(), byText.end(),
                     [&](int a, int b) { return CompareUpperCase(texts.at(quint32(a)), texts.at(quint32(b))) < 0; });
    std::vector<int> ranks(byText.size());
    int rank = 0;
    for (std::size_t i = 0; i < byText.size(); ++i) {
        // Texts that compare equal share a rank.
        if (i > 0 && CompareUpperCase(texts.at(quint32(byText[i - 1])), texts.at(quint32(byText[i]))) != 0)
            ++rank;
        ranks[std::size_t(byText[i])] = rank;
    }
    return ranks;
}
