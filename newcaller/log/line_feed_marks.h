#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The marks of the line feeds among the 64 characters from block, which
// needs no alignment: bit i is set where block[i] is LF.

// One character at a time: the twin of line_feed_marks(), which the tests
// hold equal to it.
inline std::uint64_t line_feed_marks_one_by_one(const char* block)
{
    std::uint64_t marks = 0;
    for (std::size_t at = 0; at < 64; ++at)
        marks |= static_cast<std::uint64_t>(block[at] == '\n') << at;
    return marks;
}

inline std::uint64_t line_feed_marks(const char* block)
{
#if defined(__SSE2__)
    // Sixteen characters at a time.  One at a time takes ncexport and
    // nclist from 3.8 to 8.4 times the time of cat (bench/run, x86-64).
    const __m128i line_feed = _mm_set1_epi8('\n');
    std::uint64_t marks = 0;
    for (std::size_t part = 0; part < 4; ++part) {
        __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
        auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, line_feed)));
        marks |= static_cast<std::uint64_t>(found) << (16 * part);
    }
    return marks;
#else
    return line_feed_marks_one_by_one(block);
#endif
}
