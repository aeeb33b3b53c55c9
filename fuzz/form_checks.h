#pragma once

// Every output form read back as its reader reads it, and held to the text
// report or the tab-separated lines.  Built without coverage hooks: the
// checks are no part of what is fuzzed, and their branches would steer the
// fuzzer to the readers instead of the writers.

#include <cstdio>
#include <string_view>

// A finding: the fuzzer stops, says which check failed and keeps the input.
inline void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "forms_fuzzer: %s\n", what);
        __builtin_trap();
    }
}

// A part file whose reads fail after the bytes read_before, and whether
// the reader met the failure.
struct FailedPart {
    int part;
    std::string_view read_before;
    bool met;
};

// TALVORK's three forms of one report: the JSON document parses strictly,
// the text report says line by line what it says, the HTML page's
// elements balance and its counts, percentages and bars are the report's.
// A failed part that the reader met is listed as lost in the JSON, with
// the lines that came whole before the failure, and noticed on the page
// where its section ends and at the end; no other part is.
void check_report_forms(std::string_view text, std::string_view json, std::string_view html, bool two_groups,
                        const char (&group_letters)[2], const FailedPart* failed_part);

// ncexport's three forms of one log: every CSV row (after the header) and
// every JSON line holds nine fields that, joined by tabs, are the
// tab-separated line in UTF-8.
void check_export_forms(std::string_view lines, std::string_view csv, std::string_view json_lines);
