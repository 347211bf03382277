/*
 * Finds the first occurrence of a byte string in a block of bytes. An empty needle matches at the
 * start, and a one-byte needle goes straight to memchr. When built with SSE2, longer needles are
 * tested sixteen start positions per step, and the tail that no full step covers goes to
 * plainFind. Without SSE2, plainFind does the whole search.
 */
#include "bytesearch.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavelo {

namespace {

const char *plainFind(const char *text, size_t size, const char *needle, size_t length)
{
    if (length > size)
        return nullptr;
    const char first = needle[0];
    // `last` is the final start where the whole needle still fits. With size 10 and length 3, it
    // is text + 7.
    const char *last = text + (size - length);
    for (const char *at = text; at <= last; ++at) {
        // memchr jumps to the next place holding the needle's first byte, looking no further than
        // `last`. When none is left, the search ends.
        at = static_cast<const char *>(std::memchr(at, first, size_t(last - at) + 1));
        if (!at)
            return nullptr;
        // The first byte already matches, so only the remaining length - 1 bytes are compared.
        if (std::memcmp(at + 1, needle + 1, length - 1) == 0)
            return at;
    }
    return nullptr;
}

} // namespace

const char *findBytes(const char *text, size_t size, const char *needle, size_t length)
{
    if (length == 0)
        return text;
    if (length > size)
        return nullptr;
    if (length == 1)
        return static_cast<const char *>(std::memchr(text, needle[0], size));
#if defined(__SSE2__)
    // Sixteen places at a time: those whose first and last bytes are the needle's, then the
    // bytes between for each of them.
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[length - 1]);
    size_t i = 0;
    // A step needs all sixteen starts plus the needle's tail inside the text. With size 40 and
    // length 5, steps start at 0 and 16 and cover starts 0 to 31, and starts 32 to 35 go to
    // plainFind.
    for (; i + length - 1 + 16 <= size; i += 16) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i atLast
            = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + length - 1));
        auto mask = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(atFirst, first), _mm_cmpeq_epi8(atLast, last))));
        while (mask != 0) {
            // The lowest set bit is the earliest candidate in the step, so the match returned is
            // the first one in the text.
            const unsigned bit = unsigned(__builtin_ctz(mask));
            // The first and last bytes already match, so a two-byte needle needs no further
            // compare.
            if (length == 2 || std::memcmp(text + i + bit + 1, needle + 1, length - 2) == 0)
                return text + i + bit;
            // Clears the candidate just tested, so the next lowest one comes up.
            mask &= mask - 1;
        }
    }
    const char *rest = plainFind(text + i, size - i, needle, length);
    return rest;
#else
    return plainFind(text, size, needle, length);
#endif
}

} // namespace tavelo
