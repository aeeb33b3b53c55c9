#pragma once

#include "member_tally.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of a report file read the plain way: CR LF ends a line, 1Ah
// ends the file, and a line end at the very end adds no empty line.
std::vector<std::string_view> plain_lines(std::string_view file);

// MEMBERS counted the plain way, one whole record at a time, to hold the
// report's counting loop to: adds the answers of every active member to
// tally, in two-group mode those of members whose group character is not
// group_letter1 to group 2, and returns the number of active members.
std::uint64_t plain_tally(std::string_view members, bool two_groups, char group_letter1, AnswerTally& tally);

// The first cell where two tallies differ, named with both counts, or an
// empty text where they are the same.
std::string tally_difference(const AnswerTally& a, const AnswerTally& b);
