#pragma once

#include <string_view>

// What the first read of a service file shows of how it was written.  The
// files are PC text, one byte to a character, with fixed line ends; a file
// that an editor or a copy has turned into something else reads wrong, and
// its first read is enough to say why in a note.

// The bytes EF BB BF, which some editors put at the start of a UTF-8 file.
inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// Whether the file looks like UTF-16: it begins with the mark FF FE or
// FE FF, or, without a mark, its first 16 bytes or more are all characters
// of one byte in UTF-16, a NUL in every other byte and none between.  A few
// NUL bytes in PC text, or a file of NULs, are not.
bool looks_like_utf16(std::string_view first_read);

// Whether its lines end in CR alone, as an old Macintosh wrote them: it
// holds a CR but no LF.  A CR that ends the read does not count, as its LF
// may come with the next one.
bool lines_end_in_lone_cr(std::string_view first_read);
