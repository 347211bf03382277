#include "textpool.h"

#include "bytesearch.h"
#include "collation.h"

#include <QHashFunctions>
#include <algorithm>
#include <cstring>
#include <numeric>

namespace tavelo {

namespace {

uint32_t hashBytes(const char *data, size_t size)
{
    // FNV-1a: short texts, and the table is rebuilt when it fills.
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        h ^= uint8_t(data[i]);
        h *= 16777619u;
    }
    return h;
}

// Appends the case-folded form of UTF-8 text, one character at a time, without building a
// QString: most texts are plain ASCII, the rest are Latin letters with accents.
void appendFolded(const char *begin, const char *end, std::string &out)
{
    const size_t start = out.size();
    out.resize(start + size_t(end - begin));
    char *write = out.data() + start;
    const auto *c = reinterpret_cast<const uint8_t *>(begin);
    const auto *stop = reinterpret_cast<const uint8_t *>(end);
    while (c < stop) {
        if (*c < 0x80) {
            *write++ = char(*c >= 'A' && *c <= 'Z' ? *c + ('a' - 'A') : *c);
            ++c;
            continue;
        }
        // Decode one character, fold it, encode it again.
        char32_t code = 0;
        int length = 1;
        if ((*c & 0xE0) == 0xC0) {
            code = *c & 0x1F;
            length = 2;
        } else if ((*c & 0xF0) == 0xE0) {
            code = *c & 0x0F;
            length = 3;
        } else {
            code = *c & 0x07;
            length = 4;
        }
        if (stop - c < length) {
            length = int(stop - c);
            code = 0xFFFD;
        } else {
            for (int i = 1; i < length; ++i)
                code = (code << 6) | (c[i] & 0x3F);
        }
        c += length;
        const char32_t folded = QChar::toCaseFolded(code);
        char encoded[4];
        int size = 0;
        if (folded < 0x80) {
            encoded[size++] = char(folded);
        } else if (folded < 0x800) {
            encoded[size++] = char(0xC0 | (folded >> 6));
            encoded[size++] = char(0x80 | (folded & 0x3F));
        } else if (folded < 0x10000) {
            encoded[size++] = char(0xE0 | (folded >> 12));
            encoded[size++] = char(0x80 | ((folded >> 6) & 0x3F));
            encoded[size++] = char(0x80 | (folded & 0x3F));
        } else {
            encoded[size++] = char(0xF0 | (folded >> 18));
            encoded[size++] = char(0x80 | ((folded >> 12) & 0x3F));
            encoded[size++] = char(0x80 | ((folded >> 6) & 0x3F));
            encoded[size++] = char(0x80 | (folded & 0x3F));
        }
        // A folded character may take more bytes than the original.
        const size_t at = size_t(write - out.data());
        if (at + size_t(size) + size_t(stop - c) > out.size())
            out.resize(at + size_t(size) + size_t(stop - c));
        write = out.data() + at;
        for (int i = 0; i < size; ++i)
            *write++ = encoded[i];
    }
    out.resize(size_t(write - out.data()));
}

constexpr uint64_t slotOf(uint32_t hash, uint32_t id)
{
    return (uint64_t(hash) << 32) | (id + 1);
}

} // namespace

TextPool::TextPool()
{
    m_texts.emplace_back();
    m_utf8Offsets = {0, 0};
    m_slots.assign(64, 0);
}

uint32_t TextPool::find(const char *data, size_t size, uint32_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint64_t entry = m_slots[slot];
        if (entry == 0)
            return uint32_t(slot) | 0x80000000u;
        if (uint32_t(entry >> 32) != hash)
            continue;
        const uint32_t id = uint32_t(entry) - 1;
        const uint32_t begin = m_utf8Offsets[id];
        const uint32_t length = m_utf8Offsets[id + 1] - begin;
        if (length == size && std::memcmp(m_utf8.data() + begin, data, size) == 0)
            return id;
    }
}

void TextPool::grow()
{
    std::vector<uint64_t> slots(m_slots.size() * 2, 0);
    const size_t mask = slots.size() - 1;
    for (uint64_t entry : m_slots) {
        if (entry == 0)
            continue;
        size_t slot = uint32_t(entry >> 32) & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = entry;
    }
    m_slots.swap(slots);
}

uint32_t TextPool::internUtf8(const char *data, size_t size)
{
    const uint32_t hash = hashBytes(data, size);
    uint32_t found = find(data, size, hash);
    if (!(found & 0x80000000u))
        return found;
    if ((m_texts.size() + 1) * 2 > m_slots.size()) {
        grow();
        found = find(data, size, hash);
    }
    const uint32_t id = uint32_t(m_texts.size());
    m_texts.push_back(QString::fromUtf8(data, qsizetype(size)));
    m_utf8.append(data, size);
    m_utf8Offsets.push_back(uint32_t(m_utf8.size()));
    m_slots[found & 0x7fffffffu] = slotOf(hash, id);
    return id;
}

uint32_t TextPool::intern(QStringView text)
{
    if (text.isNull())
        return NullId;
    const QByteArray utf8 = text.toUtf8();
    return internUtf8(utf8.constData(), size_t(utf8.size()));
}

void TextPool::foldNewTexts() const
{
    if (m_foldedStarts.empty()) {
        m_folded.assign(1, '\0');
    }
    for (size_t id = m_foldedStarts.size(); id < m_texts.size(); ++id) {
        m_foldedStarts.push_back(uint32_t(m_folded.size()));
        // The null text gets an entry that no needle reaches: it is a lone separator.
        if (id != NullId)
            appendFolded(m_utf8.data() + m_utf8Offsets[id], m_utf8.data() + m_utf8Offsets[id + 1],
                         m_folded);
        m_folded.push_back('\0');
    }
}

bool TextPool::holdsByte(char c) const
{
    for (; m_presentUpTo < m_folded.size(); ++m_presentUpTo) {
        const auto b = uint8_t(m_folded[m_presentUpTo]);
        m_present[b >> 6] |= uint64_t(1) << (b & 63);
    }
    const auto b = uint8_t(c);
    return (m_present[b >> 6] >> (b & 63)) & 1;
}

size_t TextPool::match(QStringView needle, Match how, std::vector<uint8_t> &mask) const
{
    mask.assign(m_texts.size(), 0);
    const QByteArray utf8 = needle.toUtf8();
    std::string pattern;
    appendFolded(utf8.constData(), utf8.constData() + utf8.size(), pattern);
    if (pattern.find('\0') != std::string::npos)
        return 0;
    if (pattern.empty() && how != Match::Equal) {
        std::fill(mask.begin() + 1, mask.end(), 1);
        return mask.size() - 1;
    }
    foldNewTexts();
    const bool anchoredStart = how == Match::Equal || how == Match::Prefix;
    if (anchoredStart)
        pattern.insert(pattern.begin(), '\0');
    if (how == Match::Equal || how == Match::Suffix)
        pattern.push_back('\0');

    const char *begin = m_folded.data();
    const uint32_t texts = uint32_t(m_foldedStarts.size());
    const auto textEnd = [&](uint32_t id) {
        return id + 1 < texts ? m_foldedStarts[id + 1] - 1 : uint32_t(m_folded.size() - 1);
    };
    // A search box grows one letter at a time: a text holding "ali" holds "al", so only the
    // previous matches are looked at again, each within its own text. When most texts matched,
    // one pass over the block costs less than a look at each.
    const bool narrows = how == Match::Contains && m_lastSearch.how == Match::Contains
        && m_lastSearch.texts == texts && !m_lastSearch.pattern.empty()
        && m_lastSearch.ids.size() < texts / 4
        && pattern.find(m_lastSearch.pattern) != std::string::npos;
    // The texts found are kept for the next search only while they are few enough to narrow
    // from; the mask and the count hold them all.
    std::vector<uint32_t> found;
    size_t count = 0;
    const auto take = [&](uint32_t id) {
        mask[id] = 1;
        if (++count <= texts / 4)
            found.push_back(id);
    };
    if (narrows) {
        for (const uint32_t id : m_lastSearch.ids) {
            const uint32_t from = m_foldedStarts[id];
            if (findBytes(begin + from, textEnd(id) - from, pattern.data(), pattern.size()))
                take(id);
        }
    } else if (std::all_of(pattern.begin(), pattern.end(), [&](char c) { return holdsByte(c); })) {
        const char *end = begin + m_folded.size();
        const char *at = begin;
        uint32_t id = 0;
        while (at < end) {
            const char *hit = findBytes(at, size_t(end - at), pattern.data(), pattern.size());
            if (!hit)
                break;
            const auto offset = uint32_t(hit - begin);
            // The text holding the hit is the last one starting at or before it (an anchored
            // hit begins on the separator in front of its text). Hits only move forward, so the
            // walk from the previous one is short when texts match often.
            const uint32_t probe = anchoredStart ? offset + 1 : offset;
            while (id + 1 < texts && m_foldedStarts[id + 1] <= probe)
                ++id;
            if (id != NullId)
                take(id);
            if (id + 1 >= texts)
                break;
            at = begin + m_foldedStarts[id + 1] - (anchoredStart ? 1 : 0);
        }
    }
    m_lastSearch = {how, texts, std::move(pattern), std::move(found)};
    return count;
}

namespace {

template<typename T> bool writeVector(std::FILE *file, const T &v)
{
    const uint64_t size = v.size();
    return std::fwrite(&size, sizeof size, 1, file) == 1
        && (size == 0 || std::fwrite(v.data(), sizeof v[0], v.size(), file) == v.size());
}

template<typename T> bool readVector(std::FILE *file, T &v, uint64_t limit)
{
    uint64_t size = 0;
    if (std::fread(&size, sizeof size, 1, file) != 1 || size > limit)
        return false;
    v.resize(size_t(size));
    return size == 0 || std::fread(v.data(), sizeof v[0], v.size(), file) == v.size();
}

// Offsets into a block: never backwards, ending within it.
bool validOffsets(const std::vector<uint32_t> &offsets, size_t block)
{
    if (offsets.empty())
        return false;
    for (size_t i = 1; i < offsets.size(); ++i) {
        if (offsets[i] < offsets[i - 1])
            return false;
    }
    return offsets.back() <= block;
}

} // namespace

bool TextPool::write(std::FILE *file) const
{
    foldNewTexts();
    return writeVector(file, m_utf8) && writeVector(file, m_utf8Offsets)
        && writeVector(file, m_folded) && writeVector(file, m_foldedStarts);
}

bool TextPool::read(std::FILE *file)
{
    constexpr uint64_t Limit = uint64_t(1) << 32;
    *this = TextPool();
    std::string utf8, folded;
    std::vector<uint32_t> offsets, starts;
    const bool ok = readVector(file, utf8, Limit) && readVector(file, offsets, Limit)
        && readVector(file, folded, Limit) && readVector(file, starts, Limit) && offsets.size() >= 2
        && offsets[0] == 0 && offsets[1] == 0 && validOffsets(offsets, utf8.size())
        && offsets.back() == utf8.size() && starts.size() == offsets.size() - 1
        && validOffsets(starts, folded.size()) && starts.back() < folded.size()
        && folded.back() == '\0';
    if (!ok)
        return false;
    const size_t count = offsets.size() - 1;
    m_texts.reserve(count);
    while (m_slots.size() < count * 2)
        m_slots.resize(m_slots.size() * 2);
    const size_t mask = m_slots.size() - 1;
    for (size_t id = 1; id < count; ++id) {
        const char *data = utf8.data() + offsets[id];
        const size_t size = offsets[id + 1] - offsets[id];
        const uint32_t hash = hashBytes(data, size);
        size_t slot = hash & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = slotOf(hash, uint32_t(id));
        m_texts.push_back(QString::fromUtf8(data, qsizetype(size)));
    }
    m_utf8 = std::move(utf8);
    m_utf8Offsets = std::move(offsets);
    m_folded = std::move(folded);
    m_foldedStarts = std::move(starts);
    m_lastSearch = {};
    m_present = {};
    m_presentUpTo = 0;
    return true;
}

const std::vector<uint32_t> &TextPool::ranks() const
{
    if (m_ranks.size() == m_texts.size())
        return m_ranks;
    // One collation key per distinct text, then plain byte comparisons: the rows cost nothing
    // more than their id.
    const QCollator collator = frenchCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(m_texts.size());
    for (const QString &text : m_texts)
        keys.push_back(collator.sortKey(text));
    std::vector<uint32_t> order(m_texts.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin() + 1, order.end(),
              [&keys](uint32_t a, uint32_t b) { return keys[a].compare(keys[b]) < 0; });
    // Texts the clerk sees as the same ("ali", "ALI") share a rank, so rows keep table order.
    m_ranks.assign(m_texts.size(), 0);
    uint32_t rank = 0;
    for (size_t i = 1; i < order.size(); ++i) {
        if (i == 1 || keys[order[i - 1]].compare(keys[order[i]]) != 0)
            ++rank;
        m_ranks[order[i]] = rank;
    }
    return m_ranks;
}

} // namespace tavelo
