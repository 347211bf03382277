/*
 * Interns texts as dense ids. Each text's UTF-8 bytes are stored back to back, with an offsets
 * array, and duplicates are found through an open-addressing table of slots. Id 0 is the null text
 * placed by the constructor and never enters the slots. match folds case once per text into a
 * buffer where a NUL separates each text from the next; the buffer is extended lazily as texts are
 * added, and the needle is searched in it to flag matching ids. ranks orders the ids without
 * regard to case.
 */
#include "textpool.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace tavelo {

namespace {

size_t hashBytes(const char *data, size_t size)
{
    // FNV-1a: short texts, and the table is rebuilt when it fills.
    size_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= uint8_t(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

TextPool::TextPool()
{
    m_texts.emplace_back();
    // Id n spans the bytes from m_utf8Offsets[n] to m_utf8Offsets[n + 1], so there is always one
    // more offset than there are texts.
    m_utf8Offsets = {0, 0};
    // The slot count starts at 64 and only doubles, so it stays a power of two and masking with
    // size minus one wraps the probe.
    m_slots.assign(64, 0);
}

uint32_t TextPool::find(const char *data, size_t size, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t entry = m_slots[slot];
        // A free slot ends the probe. The high bit marks the miss and carries the slot where the
        // text would go. Slots hold id plus one, so zero means empty.
        if (entry == 0)
            return uint32_t(slot) | 0x80000000u;
        const uint32_t id = entry - 1;
        const uint32_t begin = m_utf8Offsets[id];
        const uint32_t length = m_utf8Offsets[id + 1] - begin;
        if (length == size && std::memcmp(m_utf8.data() + begin, data, size) == 0)
            return id;
    }
}

void TextPool::grow()
{
    std::vector<uint32_t> slots(m_slots.size() * 2, 0);
    const size_t mask = slots.size() - 1;
    for (uint32_t id = 1; id < m_texts.size(); ++id) {
        const uint32_t begin = m_utf8Offsets[id];
        size_t slot = hashBytes(m_utf8.data() + begin, m_utf8Offsets[id + 1] - begin) & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = id + 1;
    }
    m_slots.swap(slots);
}

uint32_t TextPool::internUtf8(const char *data, size_t size)
{
    const size_t hash = hashBytes(data, size);
    uint32_t found = find(data, size, hash);
    if (!(found & 0x80000000u))
        return found;
    // Keeps the slots at most half full, so a probe always reaches a free slot. With 64 slots and
    // 32 texts held, (32 + 1) * 2 = 66 > 64, so the table grows to 128 before the insert.
    if ((m_texts.size() + 1) * 2 > m_slots.size()) {
        grow();
        // Growing rehashes every id to new positions, so the free slot found before is stale.
        found = find(data, size, hash);
    }
    const uint32_t id = uint32_t(m_texts.size());
    m_texts.push_back(QString::fromUtf8(data, qsizetype(size)));
    m_utf8.append(data, size);
    m_utf8Offsets.push_back(uint32_t(m_utf8.size()));
    m_slots[found & 0x7fffffffu] = id + 1;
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
            m_folded += m_texts[id].toCaseFolded().toStdString();
        m_folded.push_back('\0');
    }
}

void TextPool::match(QStringView needle, Match how, std::vector<uint8_t> &mask) const
{
    mask.assign(m_texts.size(), 0);
    std::string pattern = needle.toString().toCaseFolded().toStdString();
    // A NUL in the needle could match across separators, so nothing is flagged.
    if (pattern.find('\0') != std::string::npos)
        return;
    if (pattern.empty() && how != Match::Equal) {
        // An empty needle is in every text except the null one at index 0. With Equal, it goes on
        // to match only empty texts.
        std::fill(mask.begin() + 1, mask.end(), 1);
        return;
    }
    foldNewTexts();
    // The buffer is one NUL, then each folded text followed by a NUL. A NUL added before or after
    // the needle anchors it to a text's start or end.
    const bool anchoredStart = how == Match::Equal || how == Match::Prefix;
    if (anchoredStart)
        pattern.insert(pattern.begin(), '\0');
    if (how == Match::Equal || how == Match::Suffix)
        pattern.push_back('\0');

    const char *begin = m_folded.data();
    const char *end = begin + m_folded.size();
    const char *at = begin;
    while (at < end) {
        const void *hit = memmem(at, size_t(end - at), pattern.data(), pattern.size());
        if (!hit)
            break;
        const auto offset = uint32_t(static_cast<const char *>(hit) - begin);
        // The text holding the hit is the last one starting at or before it; an anchored hit
        // begins on the separator in front of its text.
        const uint32_t probe = anchoredStart ? offset + 1 : offset;
        const auto next = std::upper_bound(m_foldedStarts.begin(), m_foldedStarts.end(), probe);
        const size_t id = size_t(next - m_foldedStarts.begin()) - 1;
        if (id != NullId)
            mask[id] = 1;
        if (next == m_foldedStarts.end())
            break;
        // The search resumes at the next text's start, one byte earlier when anchored so its
        // separator is included, so each text is flagged at most once. Example: the buffer
        // \0\0abc\0abd\0 has starts 1, 2, 6. Prefix ab hits at 1, probe 2 gives id 1, and the
        // search from 5 then gives id 2.
        at = begin + *next - (anchoredStart ? 1 : 0);
    }
}

std::vector<uint32_t> TextPool::ranks() const
{
    std::vector<uint32_t> order(m_texts.size());
    std::iota(order.begin(), order.end(), 0u);
    // Id 0 keeps rank 0, and the stable sort leaves equal texts in id order.
    std::stable_sort(order.begin() + 1, order.end(), [this](uint32_t a, uint32_t b) {
        return m_texts[a].compare(m_texts[b], Qt::CaseInsensitive) < 0;
    });
    std::vector<uint32_t> rank(m_texts.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        rank[order[i]] = i;
    return rank;
}

} // namespace tavelo
