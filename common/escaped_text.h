#pragma once

#include "code_page_437.h"
#include "output.h"

#include <algorithm>
#include <bit>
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
    // Bytes that the writer of the form asks about, whatever they become:
    // a CSV field that holds one is quoted.
    char marked[4];
    std::size_t marked_count;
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

constexpr EscapeTable escape_table(std::initializer_list<Escape> escapes, std::string_view marked = {})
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
    std::copy_n(marked.begin(), std::min(marked.size(), std::size(table.marked)), table.marked);
    table.marked_count = marked.size();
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
// as it is, of marked where byte i is one of the table's marked bytes.
struct BlockBytes {
    unsigned escaped;
    unsigned marked;
};

// One byte at a time: the twin of block_bytes(), which the tests hold
// equal to it.
template <const EscapeTable& table>
BlockBytes block_bytes_one_by_one(const char* block)
{
    BlockBytes found{};
    for (std::size_t at = 0; at < escape_block; ++at) {
        char byte = block[at];
        found.escaped |= static_cast<unsigned>(!table.as_is[static_cast<unsigned char>(byte)]) << at;
        bool marked =
            std::find(table.marked, table.marked + table.marked_count, byte) != table.marked + table.marked_count;
        found.marked |= static_cast<unsigned>(marked) << at;
    }
    return found;
}

template <const EscapeTable& table>
BlockBytes block_bytes(const char* block)
{
    static_assert(table.special_count <= std::size(table.specials) && table.marked_count <= std::size(table.marked),
                  "four bytes of each kind at most are tested at once");
#if defined(__SSE2__)
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    // 20h to 7Eh plus one are 21h to 7Fh, the only bytes above 20h as
    // signed bytes: 7Fh plus one is 80h, negative like 80h to FFh.
    __m128i printable = _mm_cmpgt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(1)), _mm_set1_epi8(0x20));
    __m128i special = _mm_setzero_si128();
    for (std::size_t i = 0; i < table.special_count; ++i)
        special = _mm_or_si128(special, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(table.specials[i])));
    __m128i marked = _mm_setzero_si128();
    for (std::size_t i = 0; i < table.marked_count; ++i)
        marked = _mm_or_si128(marked, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(table.marked[i])));
    return {~static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, printable))) & 0xFFFF,
            static_cast<unsigned>(_mm_movemask_epi8(marked))};
#else
    return block_bytes_one_by_one<table>(block);
#endif
}

// Where append_escaped() stopped, and whether text held a marked byte.
struct Escaped {
    char* end;
    bool marked;
};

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

// Writes the first length bytes of block at to, block having a block's
// characters, and notes in marked whether they hold a marked byte.
template <const EscapeTable& table>
char* append_block(char* to, const char* block, std::size_t length, bool& marked)
{
    BlockBytes found = block_bytes<table>(block);
    unsigned taken = (1u << length) - 1;
    marked |= (found.marked & taken) != 0;
    if ((found.escaped & taken) == 0) {
        std::memcpy(to, block, escape_block);
        return to + length;
    }
    return append_each_escaped<table>(to, block, length);
}

// Writes text at to through table and returns the end; to has
// escaped_room(table, text.size()) characters of room.  Only text is read.
template <const EscapeTable& table>
Escaped append_escaped(char* to, std::string_view text)
{
    const char* from = text.data();
    std::size_t length = text.size();
    bool marked = false;
    std::size_t at = 0;
    for (; length - at >= escape_block; at += escape_block)
        to = append_block<table>(to, from + at, escape_block, marked);
    std::size_t left = length - at;
    if (left == 0)
        return {to, marked};
    if (length >= escape_block) {
        // The block that ends the text.  Where its bytes all stay as they
        // are, so did those before the last few, which were written
        // already: the block is written again over them.
        const char* last = from + length - escape_block;
        BlockBytes found = block_bytes<table>(last);
        marked |= found.marked != 0;
        if (found.escaped == 0) {
            std::memcpy(to + left - escape_block, last, escape_block);
            return {to + left, marked};
        }
        return {append_each_escaped<table>(to, from + at, left), marked};
    }
    // A text shorter than a block is copied into one.
    char block[escape_block] = {};
    std::memcpy(block, from, length);
    return {append_block<table>(to, block, length, marked), marked};
}

// Whether text holds one of table's marked bytes, sixteen at a time.
template <const EscapeTable& table>
bool holds_marked(std::string_view text)
{
    std::size_t at = 0;
    for (; text.size() - at >= escape_block; at += escape_block)
        if (block_bytes<table>(text.data() + at).marked != 0)
            return true;
    // The rest is copied into a block; its NULs are no marked byte.
    char block[escape_block] = {};
    std::memcpy(block, text.data() + at, text.size() - at);
    return block_bytes<table>(block).marked != 0;
}

// Writes text through table, in pieces that out can reserve room for.
template <const EscapeTable& table>
void write_escaped(Output& out, std::string_view text)
{
    constexpr std::size_t piece_size = 4096;
    static_assert(escaped_room(table, piece_size) <= Output::capacity, "an Output can reserve a piece's room");
    for (std::size_t at = 0; at < text.size(); at += piece_size) {
        std::string_view piece = text.substr(at, piece_size);
        out.commit(append_escaped<table>(out.reserve(escaped_room(table, piece.size())), piece).end);
    }
}

// Appends text as it is and returns the end.
inline char* append_as_is(char* to, std::string_view text)
{
    std::memcpy(to, text.data(), text.size());
    return to + text.size();
}
