/*
 * Checks tally_members on sample members files, first small ones counted by hand and then
 * thousands of generated records. Each text goes through tally_of, which reads it as a file and
 * returns the filled tally with the number of active members. The small tests look at chosen
 * cells; the generated ones compare the whole tally with the one plain_tally makes from the same
 * text. One test fills an AnswerTally directly to try its bounds.
 */
#include "member_tally.h"
#include "memory_file.h"
#include "plain_tally.h"
#include "sample_files.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

struct Tallied {
    AnswerTally tally;
    std::uint64_t active = 0;
};

// Every call shares one static TextInput, attached to a new file here and closed before returning.
// group_letter1 takes effect only with two_groups set; otherwise every active member counts in
// group 1.
Tallied tally_of(const std::string& members, bool two_groups = false, char group_letter1 = 'M')
{
    static TextInput input;
    Tallied result;
    input.attach(memory_file(members));
    result.active = tally_members(input, two_groups, group_letter1, result.tally);
    input.close();
    return result;
}

TEST(MemberTally, CountsActiveMembersAnswersAndRespondents)
{
    // Part 5, slot 30 lands at 104 + 30 * 4 + 29 = 253, the last character of a record. Only the
    // first two members have status T; a small t, a blank and an F leave a member out, so their
    // B's count nowhere.
    std::string members = member_record('M', 'T', {{1, "AB Y"}, {5, std::string(29, ' ') + "C"}}) + "\r\n"
        + member_record('M', 'T', {{1, "AZa"}}) + "\r\n" + member_record('M', 't', {{1, "BBBB"}}) + "\r\n"
        + member_record('M', ' ', {{1, "BBBB"}}) + "\r\n" + member_record('M', 'F', {{1, "BBBB"}}) + "\r\n";
    Tallied result = tally_of(members);
    const AnswerTally& tally = result.tally;
    EXPECT_EQ(result.active, 2u);
    EXPECT_EQ(tally.count(1, 1, 1, 1), 2);
    EXPECT_EQ(tally.count(1, 1, 1, respondents_cell), 2);
    EXPECT_EQ(tally.count(1, 1, 2, 2), 1);
    // Z, a and a blank count nowhere, not even as respondents.
    EXPECT_EQ(tally.count(1, 1, 2, respondents_cell), 1);
    EXPECT_EQ(tally.count(1, 1, 3, respondents_cell), 0);
    EXPECT_EQ(tally.count(1, 1, 4, 25), 1);
    EXPECT_EQ(tally.count(1, 5, 30, 3), 1);
    EXPECT_EQ(tally.count(1, 5, 30, respondents_cell), 1);
    EXPECT_EQ(tally.count(2, 1, 1, 1), 0);
}

TEST(MemberTally, ShortAndLongRecords)
{
    std::string record = member_record('M', 'T', {{1, "A"}, {5, std::string(29, ' ') + "B"}});
    std::string members = record.substr(0, 105) + "\r\n"  // ends just after part 1, slot 1
        + std::string(54, ' ') + "T\r\n"                  // active, no answers
        + std::string(54, ' ') + "\r\n"                   // no status at all
        + record + "CCCC\r\n"                             // beyond 254 is ignored
        + "\r\n";
    Tallied result = tally_of(members);
    // Active are the cut record, the one that ends right at its status and the overlong one. The
    // first and the last of these hold an A in slot 1, which makes the 2 below.
    EXPECT_EQ(result.active, 3u);
    EXPECT_EQ(result.tally.count(1, 1, 1, 1), 2);
    EXPECT_EQ(result.tally.count(1, 5, 30, 2), 1);
    EXPECT_EQ(result.tally.count(1, 5, 30, 3), 0);
}

TEST(MemberTally, TwoGroupsSplitOnTheFirstGroupLetter)
{
    std::string members = member_record('M', 'T', {{2, "A"}}) + "\r\n" + member_record('F', 'T', {{2, "A"}}) + "\r\n"
        + member_record('X', 'T', {{2, "B"}}) + "\r\n" + member_record('m', 'T', {{2, "B"}}) + "\r\n";
    Tallied split = tally_of(members, true, 'M');
    EXPECT_EQ(split.active, 4u);
    EXPECT_EQ(split.tally.count(1, 2, 1, 1), 1);
    EXPECT_EQ(split.tally.count(1, 2, 1, respondents_cell), 1);
    EXPECT_EQ(split.tally.count(2, 2, 1, 1), 1);
    EXPECT_EQ(split.tally.count(2, 2, 1, 2), 2);
    EXPECT_EQ(split.tally.count(2, 2, 1, respondents_cell), 3);

    Tallied together = tally_of(members, false, 'M');
    EXPECT_EQ(together.tally.count(1, 2, 1, respondents_cell), 4);
    EXPECT_EQ(together.tally.count(2, 2, 1, respondents_cell), 0);
}

TEST(AnswerTally, OutsideCellsReadAsZeroAndTakeNothing)
{
    AnswerTally tally;
    for (std::int64_t slot : {std::int64_t{0}, std::int64_t{-5}, std::int64_t{31}, std::int64_t{1} << 40})
        tally.add(1, 1, slot, 1, 5);
    tally.add(3, 1, 1, 1, 5);
    tally.add(1, 6, 1, 1, 5);
    tally.add(1, 1, 1, 27, 5);
    // Reads every cell of group 1, part 1, so an amount moved to the nearest valid slot or cell
    // would be found.
    for (int slot = 1; slot <= slot_count; ++slot)
        for (int cell = 1; cell <= respondents_cell; ++cell)
            ASSERT_EQ(tally.count(1, 1, slot, cell), 0);
    EXPECT_EQ(tally.count(1, 1, 31, 1), 0);
    EXPECT_EQ(tally.count(0, 1, 1, 1), 0);
}

// The tally of members in both modes, held cell by cell to the plain reading.
void expect_plain_tally(const std::string& members, const std::string& label)
{
    for (bool two_groups : {false, true}) {
        Tallied fast = tally_of(members, two_groups, 'M');
        Tallied plain;
        plain.active = plain_tally(members, two_groups, 'M', plain.tally);
        ASSERT_EQ(fast.active, plain.active) << label;
        // tally_difference gives an empty text when the tallies agree. ASSERT_EQ returns from this
        // function only, so the caller's loop goes on after a mismatch.
        ASSERT_EQ(tally_difference(fast.tally, plain.tally), "") << label << (two_groups ? " /2" : "");
    }
}

TEST(MemberTally, MatchesThePlainReadingOnGeneratedMembers)
{
    std::mt19937 random(1993);
    const std::string odd_bytes = "AYZ a\r\n\x1a\t\xff";
    for (int round = 0; round < 6; ++round) {
        std::string members;
        for (int record = 0; record < 3000; ++record) {
            std::string line = member_record("MFX"[random() % 3], random() % 4 != 0 ? 'T' : 'F');
            for (std::size_t i = 104; i < 254; ++i)
                line[i] = static_cast<char>('A' + random() % 27);
            // Now and then a damaged record: cut short, too long, or with stray bytes.
            switch (random() % 16) {
            case 0:
                line.resize(random() % 254);
                break;
            case 1:
                line += std::string(random() % 8 == 0 ? 300000 : random() % 600, 'Q');
                break;
            case 2:
                // Round 0 draws from all ten odd bytes, later rounds only from the first seven,
                // which leaves out \x1a, the end-of-file character of DOS text, the tab and \xff.
                // The byte may also land on the group or the status.
                line[random() % 254] = odd_bytes[random() % (round == 0 ? odd_bytes.size() : 7)];
                break;
            case 3:
            case 4:
            case 5: {
                // Unused slots: a run of blanks, sometimes with one answer inside.
                std::size_t from = 104 + random() % 150;
                // The cap keeps the run inside the record: 250 plus a length of 20 would be 270
                // and becomes 254.
                std::size_t to = std::min<std::size_t>(254, from + random() % 40);
                std::fill(line.begin() + static_cast<std::ptrdiff_t>(from),
                          line.begin() + static_cast<std::ptrdiff_t>(to), ' ');
                if (random() % 2 == 0)
                    line[104 + random() % 150] = 'C';
                break;
            }
            default:
                break;
            }
            members += line + "\r\n";
        }
        expect_plain_tally(members, std::to_string(round));
    }
}

// Members as services have them: every slot answered, or only the slots of a
// short questionnaire with the rest blank; and every byte value in every
// slot, each of which has a counter of its own while reading.
TEST(MemberTally, MatchesThePlainReadingOnEveryShapeOfAnswers)
{
    std::mt19937 random(1994);
    auto dense = [&](std::size_t) { return random() % 10 == 0 ? ' ' : static_cast<char>('A' + random() % 9); };
    // slot counts from 0 across all five parts, so only the first twelve slots of each part can be
    // answered: 41 % 30 is 11 and may hold a letter, 42 % 30 is 12 and stays blank.
    auto sparse = [&](std::size_t slot) {
        return slot % 30 >= 12 || random() % 10 == 0 ? ' ' : static_cast<char>('A' + random() % 4);
    };
    // Carriage returns and line feeds stay in, so both readings must also agree on where a record
    // broken by one ends.
    auto any_byte = [&](std::size_t) {
        char byte = static_cast<char>(random() % 256);
        return byte == '\x1a' ? 'Y' : byte;
    };
    const std::pair<const char*, std::function<char(std::size_t)>> shapes[] = {
        {"dense", dense}, {"sparse", sparse}, {"any_byte", any_byte}};
    for (const auto& [name, answer] : shapes) {
        std::string members;
        for (int record = 0; record < 3000; ++record) {
            std::string line = member_record("MF"[random() % 2], random() % 5 != 0 ? 'T' : ' ');
            for (std::size_t slot = 0; slot < 150; ++slot)
                line[104 + slot] = answer(slot);
            members += line + "\r\n";
        }
        expect_plain_tally(members, name);
    }
}

}
