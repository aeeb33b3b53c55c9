/*
 * Checks how the /2 switch is found among the arguments and how the two group letters are read
 * from MENUS. The switch cases build an argument vector and ask has_two_group_switch. The letter
 * cases attach a file held in memory to a TextInput, let read_group_letters fill a fresh
 * ReportState, and close the input before judging the result.
 */
#include "driver.h"
#include "memory_file.h"
#include "printable.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct SwitchCase {
    std::vector<const char*> arguments;
    bool two_groups;
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << "TALVORK";
    for (const char* argument : c.arguments)
        *os << " '" << argument << "'";
}

class TwoGroupSwitch : public testing::TestWithParam<SwitchCase> { };

TEST_P(TwoGroupSwitch, IsFoundAnywhereInTheCommandTail)
{
    // The program's name takes the first place, as in main. No null pointer follows the last
    // argument, so the function has to go by the count.
    std::vector<const char*> argv{"TALVORK"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    EXPECT_EQ(has_two_group_switch(static_cast<int>(argv.size()), argv.data()), GetParam().two_groups);
}

// The two characters may stand anywhere within one argument, as in "b/2c" or "/20". They are not
// joined across arguments, so "/" followed by "2" is no switch.
INSTANTIATE_TEST_SUITE_P(Cases, TwoGroupSwitch,
                         testing::Values(SwitchCase{{}, false}, SwitchCase{{"/2"}, true}, SwitchCase{{"x/2"}, true},
                                         SwitchCase{{"/20"}, true}, SwitchCase{{"a", "b/2c"}, true},
                                         SwitchCase{{"/", "2"}, false}, SwitchCase{{"/1"}, false},
                                         SwitchCase{{"2/"}, false}, SwitchCase{{"\\2"}, false},
                                         SwitchCase{{"-2"}, false}, SwitchCase{{""}, false}));

// A program started as ./v1/2/TALVORK has no switch in its tail.
TEST(TwoGroupSwitch, IsNotLookedForInTheProgramsName)
{
    const char* argv[] = {"./v1/2/TALVORK", "x"};
    EXPECT_FALSE(has_two_group_switch(2, argv));
}

struct GroupLettersCase {
    std::string menus;
    char letter1;
    char letter2;
};

void PrintTo(const GroupLettersCase& c, std::ostream* os)
{
    *os << printable(c.menus);
}

class GroupLetters : public testing::TestWithParam<GroupLettersCase> { };

TEST_P(GroupLetters, ComeFromTheSecondLineOfMenus)
{
    // The input is shared by all cases and attached anew for each, so each one closes it again.
    static TextInput input;
    ReportState state;
    input.attach(memory_file(GetParam().menus));
    EXPECT_FALSE(read_group_letters(state, input).has_value());
    input.close();
    EXPECT_EQ(state.group_letter1, GetParam().letter1);
    EXPECT_EQ(state.group_letter2, GetParam().letter2);
}

// A short second line leaves its second letter to the first line: after GROUPS, a line of just M
// gives M and R, the R being the second character of GROUPS. Where the first line is shorter than
// two characters, the letter is NUL. An empty second line gives a space as the first letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupLetters,
    testing::Values(GroupLettersCase{"GROUPS\r\nMF\r\n", 'M', 'F'}, GroupLettersCase{"GROUPS\r\nMF", 'M', 'F'},
                    GroupLettersCase{"GROUPS\r\nMFX and more\r\nthird\r\n", 'M', 'F'},
                    GroupLettersCase{"GROUPS\r\nM\r\n", 'M', 'R'}, GroupLettersCase{"GROUPS\r\n\r\n", ' ', 'R'},
                    GroupLettersCase{"G\r\n\r\n", ' ', '\0'}, GroupLettersCase{"\r\n\r\n", ' ', '\0'},
                    GroupLettersCase{"\r\nM\r\n", 'M', '\0'}));

TEST(GroupLetters, MenusWithFewerThanTwoLinesIsAnOperationError)
{
    // A 1Ah ends the file, so the last two texts have no line and one line. A line end after
    // GROUPS does not begin a second line.
    for (std::string menus : {"", "GROUPS\r\n", "GROUPS", "\x1aGROUPS\r\nMF\r\n", "GROUPS\r\n\x1aMF\r\n"}) {
        static TextInput input;
        ReportState state;
        input.attach(memory_file(menus));
        auto failure = read_group_letters(state, input);
        input.close();
        // Must stop the test here, since the lines below read the failure's fields.
        ASSERT_TRUE(failure.has_value()) << menus;
        EXPECT_EQ(failure->code, 1103);
        EXPECT_EQ(failure->status, 0);
    }
}

}
