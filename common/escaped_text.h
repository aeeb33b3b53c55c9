#pragma once

#include "code_page_437.h"
#include "output.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// How one form (JSON, HTML, CSV) writes each byte of the service's files:
// its UTF-8 character, or the form's own escape of it.  Most bytes are
// printable ASCII that stay as they are; append_escaped() tests sixteen at
// a time and copies a block that holds no other byte whole, so that a field
// costs a few instructions per byte instead of a call and a branch or two.
struct EscapeTable {
    // What a byte becomes, copied eight characters at a time and counted by
    // its length; HTML's &quot; is the longest.
    char characters[256][8];
    unsigned char lengths[256];
    // A byte that stays as it is: printable ASCII but the specials below.
    bool as_is[256];
    // The printable ASCII bytes that are escaped.
    char specials[4];
    std::size_t special_count;
    // Bytes that the writer of the form asks about, whatever they become,
    // in two sets: a CSV field that holds one of the first is quoted, and
    // a cell can start after one of the second.
    char marked[2][4];
    std::size_t marked_count[2];
    std::size_t longest;
};

// A byte that a form writes otherwise than as its UTF-8 character.
struct Escape {
    char byte;
    std::string_view text;
};

constexpr bool is_printable_ascii(unsigned byte)
{
    return byte >= 0x20 && byte < 0x7F;
}

constexpr EscapeTable escape_table(std::initializer_list<Escape> escapes, std::string_view marked = {},
                                   std::string_view marked_apart = {})
{
    EscapeTable table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        const Utf8Character& character = utf8_of_code_page_437[byte];
        std::copy(character.bytes, character.bytes + character.length, table.characters[byte]);
        table.lengths[byte] = character.length;
    }
    for (const Escape& escape : escapes) {
        auto byte = static_cast<unsigned char>(escape.byte);
        std::fill(std::begin(table.characters[byte]), std::end(table.characters[byte]), '\0');
        std::copy(escape.text.begin(), escape.text.end(), table.characters[byte]);
        table.lengths[byte] = static_cast<unsigned char>(escape.text.size());
    }
    for (unsigned byte = 0; byte < 256; ++byte) {
        table.as_is[byte] = is_printable_ascii(byte) && table.lengths[byte] == 1
            && static_cast<unsigned char>(table.characters[byte][0]) == byte;
        if (is_printable_ascii(byte) && !table.as_is[byte]) {
            if (table.special_count < std::size(table.specials))
                table.specials[table.special_count] = static_cast<char>(byte);
            ++table.special_count;
        }
        table.longest = std::max<std::size_t>(table.longest, table.lengths[byte]);
    }
    const std::string_view sets[] = {marked, marked_apart};
    for (std::size_t set = 0; set < 2; ++set) {
        std::copy_n(sets[set].begin(), std::min(sets[set].size(), std::size(table.marked[set])), table.marked[set]);
        table.marked_count[set] = sets[set].size();
    }
    return table;
}

// Characters of a block, which append_escaped() tests at once.
inline constexpr std::size_t escape_block = 16;

// The room that append_escaped() needs for length bytes of text: their
// longest escapes, and a block more, as it writes whole blocks and whole
// table entries past the end that it returns.
constexpr std::size_t escaped_room(const EscapeTable& table, std::size_t length)
{
    return length * table.longest + escape_block;
}

// What a block holds: bit i of escaped set where its byte i does not stay
// as it is, of marked[set] where byte i is one of the table's marked bytes
// of that set.
struct BlockBytes {
    unsigned escaped;
    unsigned marked[2];
};

// Whether byte is one of table's marked bytes of set.
template <const EscapeTable& table>
bool is_marked(char byte, std::size_t set)
{
    return std::find(table.marked[set], table.marked[set] + table.marked_count[set], byte)
        != table.marked[set] + table.marked_count[set];
}

// One byte at a time: the twin of block_bytes(), which the tests hold
// equal to it.
template <const EscapeTable& table>
BlockBytes block_bytes_one_by_one(const char* block)
{
    BlockBytes found{};
    for (std::size_t at = 0; at < escape_block; ++at) {
        char byte = block[at];
        found.escaped |= static_cast<unsigned>(!table.as_is[static_cast<unsigned char>(byte)]) << at;
        for (std::size_t set = 0; set < 2; ++set)
            found.marked[set] |= static_cast<unsigned>(is_marked<table>(byte, set)) << at;
    }
    return found;
}

// Always inlined: a call, with its result through memory, costs more than
// the test.
template <const EscapeTable& table>
[[gnu::always_inline]] inline BlockBytes block_bytes(const char* block)
{
    static_assert(table.special_count <= std::size(table.specials)
                      && std::max(table.marked_count[0], table.marked_count[1]) <= std::size(table.marked[0]),
                  "four bytes of each kind at most are tested at once");
#if defined(__SSE2__)
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    // 20h to 7Eh plus one are 21h to 7Fh, the only bytes above 20h as
    // signed bytes: 7Fh plus one is 80h, negative like 80h to FFh.
    __m128i printable = _mm_cmpgt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(1)), _mm_set1_epi8(0x20));
    __m128i special = _mm_setzero_si128();
    for (std::size_t i = 0; i < table.special_count; ++i)
        special = _mm_or_si128(special, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(table.specials[i])));
    BlockBytes found{~static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, printable))) & 0xFFFF, {}};
    for (std::size_t set = 0; set < 2; ++set) {
        __m128i marked = _mm_setzero_si128();
        for (std::size_t i = 0; i < table.marked_count[set]; ++i)
            marked = _mm_or_si128(marked, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(table.marked[set][i])));
        found.marked[set] = static_cast<unsigned>(_mm_movemask_epi8(marked));
    }
    return found;
#else
    return block_bytes_one_by_one<table>(block);
#endif
}

// Writes the first length bytes of block at to, each through table.
template <const EscapeTable& table>
char* append_each_escaped(char* to, const char* block, std::size_t length)
{
    for (std::size_t at = 0; at < length; ++at) {
        auto byte = static_cast<unsigned char>(block[at]);
        std::memcpy(to, table.characters[byte], sizeof table.characters[byte]);
        to += table.lengths[byte];
    }
    return to;
}

// Bit i set for each of the first length bytes of a block.
constexpr unsigned first_bytes(std::size_t length)
{
    return length >= escape_block ? 0xFFFF : (1u << length) - 1;
}

// Writes the first length bytes of block at to, block having a block's
// characters.
template <const EscapeTable& table>
char* append_block(char* to, const char* block, std::size_t length)
{
    if ((block_bytes<table>(block).escaped & first_bytes(length)) == 0) {
        std::memcpy(to, block, escape_block);
        return to + length;
    }
    return append_each_escaped<table>(to, block, length);
}

// Writes text at to through table and returns the end; to has
// escaped_room(table, text.size()) characters of room.  Only text is read.
template <const EscapeTable& table>
char* append_escaped(char* to, std::string_view text)
{
    const char* from = text.data();
    std::size_t length = text.size();
    std::size_t at = 0;
    for (; length - at >= escape_block; at += escape_block)
        to = append_block<table>(to, from + at, escape_block);
    std::size_t left = length - at;
    if (left == 0)
        return to;
    if (length >= escape_block) {
        // The block that ends the text.  Where its bytes all stay as they
        // are, so did those before the last few, which were written
        // already: the block is written again over them.
        const char* last = from + length - escape_block;
        if (block_bytes<table>(last).escaped == 0) {
            std::memcpy(to + left - escape_block, last, escape_block);
            return to + left;
        }
        return append_each_escaped<table>(to, from + at, left);
    }
    // A text shorter than a block is copied into one.
    char block[escape_block] = {};
    std::memcpy(block, from, length);
    return append_block<table>(to, block, length);
}

// A padded text can be read in whole blocks: the characters after it up to
// the end of its last block are there to be read, as they are after a log
// line.  The routines below read it so.  A log's fields are short, and
// copying the last few bytes of each into a block of their own, looking
// again at the last block, and moving a quoted field to put the quote
// first kept ncexport's CSV at 1.6 times the default form's time on one
// processor; with a padded field looked at once before it is written it
// takes 1.3 times (1,000,000 records).

// The characters that a padded text of length bytes takes.
constexpr std::size_t padded_size(std::size_t length)
{
    return (length + escape_block - 1) / escape_block * escape_block;
}

// append_escaped() for a padded text.
template <const EscapeTable& table>
char* append_escaped_padded(char* to, std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); at += escape_block)
        to = append_block<table>(to, text.data() + at, std::min(text.size() - at, escape_block));
    return to;
}

// What a padded text holds, as block_bytes() says of a block, the bits of
// all its blocks in one.  Inlined, as block_bytes() is.
template <const EscapeTable& table>
[[gnu::always_inline]] inline BlockBytes padded_text_bytes(std::string_view text)
{
    BlockBytes held{};
    for (std::size_t at = 0; at < text.size(); at += escape_block) {
        BlockBytes found = block_bytes<table>(text.data() + at);
        unsigned taken = first_bytes(text.size() - at);
        held.escaped |= found.escaped & taken;
        for (std::size_t set = 0; set < 2; ++set)
            held.marked[set] |= found.marked[set] & taken;
    }
    return held;
}

// Writes text through table, in pieces that out can reserve room for.
template <const EscapeTable& table>
void write_escaped(Output& out, std::string_view text)
{
    constexpr std::size_t piece_size = 4096;
    static_assert(escaped_room(table, piece_size) <= Output::capacity, "an Output can reserve a piece's room");
    for (std::size_t at = 0; at < text.size(); at += piece_size) {
        std::string_view piece = text.substr(at, piece_size);
        out.commit(append_escaped<table>(out.reserve(escaped_room(table, piece.size())), piece));
    }
}

// Appends text as it is and returns the end.
inline char* append_as_is(char* to, std::string_view text)
{
    std::memcpy(to, text.data(), text.size());
    return to + text.size();
}
