#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// The distinct texts of one column, each held once: rows keep a 32-bit id. Repeated values
// ("SOUTIENS", "NON", class codes) then cost four bytes a row, and a search looks at each
// distinct text once instead of once a row. Id 0 is the empty (null) value.
class TextPool
{
public:
    static constexpr uint32_t NullId = 0;

    TextPool();

    uint32_t intern(QStringView text);
    uint32_t internUtf8(const char *data, size_t size);
    const QString &text(uint32_t id) const { return m_texts[id]; }
    // The same text as UTF-8 bytes, for writing it out without a QString.
    std::string_view utf8(uint32_t id) const
    {
        return std::string_view(m_utf8).substr(m_utf8Offsets[id],
                                               m_utf8Offsets[id + 1] - m_utf8Offsets[id]);
    }
    uint32_t size() const { return uint32_t(m_texts.size()); }

    // Marks in `mask` (one byte per id) the texts that contain, start with, end with or equal
    // `needle`, ignoring letter case. The null text never matches. Returns how many match.
    enum class Match { Equal, Prefix, Suffix, Contains };
    size_t match(QStringView needle, Match how, std::vector<uint8_t> &mask) const;

    // Folds the letter case of the texts not yet searched, so that the first search is as quick
    // as the next ones. Start-up does it while it reads.
    void prepareSearch() const { foldNewTexts(); }

    // French order of the distinct texts (see frenchCollator): rank[id], for sorting rows; texts
    // that collate equal share a rank. Kept until a new text arrives.
    const std::vector<uint32_t> &ranks() const;

    // The texts and their folded forms as raw blocks, for the column snapshot beside the
    // database. read() refuses a block that does not hold together and leaves the pool empty.
    bool write(std::FILE *file) const;
    bool read(std::FILE *file);

private:
    uint32_t find(const char *data, size_t size, uint32_t hash) const;
    void grow();
    void foldNewTexts() const;

    std::vector<QString> m_texts;
    // UTF-8 bytes of every text, back to back, for hashing and interning without decoding.
    std::string m_utf8;
    std::vector<uint32_t> m_utf8Offsets; // start of text i; one extra entry at the end
    // Open addressing: the text's hash in the high half and id + 1 in the low half, 0 = free. The
    // hash rules out most other texts without touching their bytes.
    std::vector<uint64_t> m_slots;

    // Case-folded UTF-8 of every text, each preceded by '\0' and the whole ending with '\0', so
    // one memmem over the block finds every text holding the needle.
    mutable std::string m_folded;
    mutable std::vector<uint32_t> m_foldedStarts;
    mutable std::vector<uint32_t> m_ranks;
    // Which byte values the folded block holds, and how far it has been looked at: a needle
    // with a byte no text holds (a letter among telephone numbers) is answered without a scan.
    mutable std::array<uint64_t, 4> m_present{};
    mutable size_t m_presentUpTo = 0;
    bool holdsByte(char c) const;
    // The last search's folded needle and the texts it matched, to narrow from as it grows.
    struct LastSearch
    {
        Match how = Match::Equal;
        uint32_t texts = 0;
        std::string pattern;
        std::vector<uint32_t> ids;
    };
    mutable LastSearch m_lastSearch;
};

} // namespace tavelo
