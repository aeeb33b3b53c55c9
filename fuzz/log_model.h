#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The registration log read the plain way, a whole line at a time, as the
// log tools are meant to read it: a UTF-8 byte-order mark at its start is
// skipped, a line ends at LF, a CR directly before the LF belongs to the
// line end, 1Ah ends the log, a read keeps the first 79 characters of the
// rest of its line up to any NUL, and a blank in a prefix skips blanks,
// tabs, VT, FF and CR but never the LF.  Before any other note come those
// on the log's first read of first_read bytes: the mark, UTF-16 (its mark,
// or a NUL in every other byte and none between, in 16 bytes or more), or
// else a CR, not at the read's end, and no LF.  The fuzz
// targets hold the tools' buffered reading against it.  It is built into
// fuzz_support, without the coverage hooks: it is no part of what is
// fuzzed, and with them it took two thirds of each run.

// Cuts every detail line longer than width, for width = 79, 78 and on,
// until the whole line fits in 79 characters.
std::string list_line_cut_step_by_step(std::int16_t caller, std::string (&details)[4]);

struct PlainRun {
    std::string output;
    std::string errors;
};

PlainRun plain_export(std::string_view log_text, std::size_t first_read);
PlainRun plain_list(std::string_view log_text, std::size_t first_read);
