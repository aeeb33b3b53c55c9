/*
 * Gives a second, simple count of member records to compare another count with. plain_lines splits
 * the file, plain_tally adds the answers of each active record to the caller's tally, and
 * tally_difference tells where two tallies part.
 */
#include "plain_tally.h"

#include <string>

std::vector<std::string_view> plain_lines(std::string_view file)
{
    file = file.substr(0, file.find('\x1a'));
    std::vector<std::string_view> lines;
    while (!file.empty()) {
        std::size_t end = file.find("\r\n");
        lines.push_back(file.substr(0, end));
        // A last line without CR LF is still taken, and the empty view then ends the loop.
        file = end == std::string_view::npos ? std::string_view() : file.substr(end + 2);
    }
    return lines;
}

std::uint64_t plain_tally(std::string_view members, bool two_groups, char group_letter1, AnswerTally& tally)
{
    std::uint64_t active = 0;
    for (std::string_view line : plain_lines(members)) {
        // Longer lines are cut and shorter ones padded with blanks, so the fixed columns below
        // exist in every record.
        std::string record(line.substr(0, 254));
        record.resize(254, ' ');
        if (record[54] != 'T')
            continue;
        ++active;
        int group = two_groups && record[52] != group_letter1 ? 2 : 1;
        for (int part = 1; part <= part_count; ++part) {
            for (int slot = 1; slot <= slot_count; ++slot) {
                // Part 2, slot 3 is read at 104 + 30 + 2 = 136.
                char answer = record[static_cast<std::size_t>(104 + 30 * (part - 1) + slot - 1)];
                // A goes to cell 1 and Y to cell 25; any other character counts neither as an
                // answer nor as a respondent.
                if (answer >= 'A' && answer <= 'Y') {
                    tally.add(group, part, slot, answer - 'A' + 1, 1);
                    tally.add(group, part, slot, respondents_cell, 1);
                }
            }
        }
    }
    return active;
}

std::string tally_difference(const AnswerTally& a, const AnswerTally& b)
{
    for (int group = 1; group <= 2; ++group)
        for (int part = 1; part <= part_count; ++part)
            for (int slot = 1; slot <= slot_count; ++slot)
                for (int cell = 1; cell <= respondents_cell; ++cell)
                    if (a.count(group, part, slot, cell) != b.count(group, part, slot, cell))
                        return "group " + std::to_string(group) + " part " + std::to_string(part) + " slot "
                            + std::to_string(slot) + " cell " + std::to_string(cell) + ": "
                            + std::to_string(a.count(group, part, slot, cell)) + " against "
                            + std::to_string(b.count(group, part, slot, cell));
    return {};
}
