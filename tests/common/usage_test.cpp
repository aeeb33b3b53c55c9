#include "case_name.h"
#include "note.h"
#include "usage.h"
#include "written.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A program of three forms and a switch, as one more form would make of
// TALVORK; what each form chooses is its number, 0 for the default form.
constexpr FormOption three_forms[] = {
    {"--json", "one JSON document."},
    {"--html", "one HTML page,\n          for printing."},
    {"--csv", "CSV."},
};
constexpr int form_numbers[] = {1, 2, 3, 0};
constexpr CommandLine with_switch = {.program = "prog",
                                     .about = "Does it.\n",
                                     .switch_name = "/2",
                                     .switch_help = "two groups.",
                                     .forms = three_forms,
                                     .closing = "Exit status: 0.\n",
                                     .options_are = "its switches are"};
constexpr CommandLine one_form = {.program = "prog",
                                  .about = "Does it.\n",
                                  .forms = std::span(three_forms, 1),
                                  .closing = "Exit status: 0.\n",
                                  .options_are = "its only options are"};
constexpr CommandLine no_options = {.program = "prog", .about = "Does it.\n", .closing = "Exit status: 0.\n"};

TEST(CommandLine, UsageTextListsTheTableInItsOrder)
{
    EXPECT_EQ(written([](Output& out) { write_usage(out, with_switch); }),
              "Usage: prog [/2] [--json | --html | --csv]\n"
              "       prog --help | --version\n"
              "\n"
              "Does it.\n"
              "\n"
              "  /2      two groups.\n"
              "  --json  one JSON document.\n"
              "  --html  one HTML page,\n"
              "          for printing.\n"
              "  --csv   CSV.\n"
              "\n"
              "Exit status: 0.\n");
    EXPECT_EQ(written([](Output& out) { write_usage(out, no_options); }),
              "Usage: prog\n"
              "       prog --help | --version\n"
              "\n"
              "Does it.\n"
              "\n"
              "Exit status: 0.\n");
}

// The command line: a program name, which the programs never read for a
// switch or a form, then the arguments.  Built by copying, as inserting into
// a vector of one makes g++ 12 warn of bounds it does not pass.
std::vector<const char*> with_program_name(const char* program, const std::vector<const char*>& arguments)
{
    std::vector<const char*> argv(arguments.size() + 1);
    argv[0] = program;
    std::copy(arguments.begin(), arguments.end(), argv.begin() + 1);
    return argv;
}

struct ArgumentsCase {
    const char* name;
    const CommandLine* line;
    std::vector<const char*> arguments;
    std::string notes;
};

class NoteOnArguments : public testing::TestWithParam<ArgumentsCase> { };

TEST_P(NoteOnArguments, NamesTheOthersAndWhatTheProgramTakes)
{
    std::vector<const char*> argv = with_program_name("a/2", GetParam().arguments);
    EXPECT_EQ(written([&](Output& diagnostics) {
                  note_arguments(diagnostics, static_cast<int>(argv.size()), argv.data(), *GetParam().line, "ignoring ",
                                 "");
              }),
              GetParam().notes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoteOnArguments,
    testing::Values(
        ArgumentsCase{"OptionsAndSwitchAreNotNoted", &with_switch, {"--csv", "/2", "--json"}, ""},
        ArgumentsCase{"SwitchAndThreeForms",
                      &with_switch,
                      {"x", "--csv", "-y"},
                      "prog: ignoring 'x -y': its switches are /2, --json, --html and --csv\n"},
        ArgumentsCase{"OneForm", &one_form, {"--html"}, "prog: ignoring '--html': its only options are --json\n"},
        ArgumentsCase{
            "NoOptions", &no_options, {"--json", "/2"}, "prog: ignoring '--json /2': it takes no arguments\n"},
        // An empty argument is an argument too, where there is no switch
        // it could be taken for.
        ArgumentsCase{"EmptyArgument", &no_options, {""}, "prog: ignoring '': it takes no arguments\n"},
        ArgumentsCase{
            "EmptyArgumentBesideAForm", &one_form, {"--json", ""}, "prog: ignoring '': its only options are --json\n"},
        // The program's name is no argument.
        ArgumentsCase{"NoArguments", &no_options, {}, ""}),
    CaseName());

// Reads text written by write_escaped() back as the manual pages tell a
// reader to: \\ is a backslash, \ and a letter one of the named controls,
// \ and three octal digits the byte of that value.
std::string read_back(const std::string& shown)
{
    const std::string letters = "abtnvfr";
    std::string bytes;
    for (std::size_t at = 0; at < shown.size(); ++at) {
        if (shown[at] != '\\') {
            bytes += shown[at];
        } else if (shown[++at] == '\\') {
            bytes += '\\';
        } else if (letters.find(shown[at]) != std::string::npos) {
            bytes += static_cast<char>('\a' + letters.find(shown[at]));
        } else {
            bytes += static_cast<char>(std::stoi(shown.substr(at, 3), nullptr, 8));
            at += 2;
        }
    }
    return bytes;
}

TEST(EscapedText, ShowsEveryByteWithoutControlsAndReadsBack)
{
    std::string every_byte;
    for (int byte = 0; byte < 256; ++byte)
        every_byte += static_cast<char>(byte);
    std::string shown = written([&](Output& out) { write_escaped(out, every_byte); });
    for (char character : shown) {
        auto byte = static_cast<unsigned char>(character);
        EXPECT_FALSE(byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) << "control byte " << int{byte};
    }
    EXPECT_EQ(read_back(shown), every_byte);
    EXPECT_EQ(written([](Output& out) {
                  write_escaped(out,
                                "\x1b[2J \\033 \x9b"
                                "2J");
              }),
              "\\033[2J \\\\033 \\2332J");
}

struct ChoiceCase {
    const char* name;
    std::vector<const char*> arguments;
    int chosen;  // the form's number, 0 for the default, -1 for a usage error
    std::string notes = {};
};

class FormChoice : public testing::TestWithParam<ChoiceCase> { };

TEST_P(FormChoice, IsTheOptionGivenAsAWholeArgument)
{
    std::vector<const char*> argv = with_program_name("--csv", GetParam().arguments);
    int chosen = -1;
    std::string notes = written([&](Output& diagnostics) {
        auto form = chosen_form(static_cast<int>(argv.size()), argv.data(), with_switch, diagnostics);
        if (form)
            chosen = form_numbers[*form];
    });
    EXPECT_EQ(chosen, GetParam().chosen);
    EXPECT_EQ(notes, GetParam().notes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormChoice,
    testing::Values(ChoiceCase{"None", {"x", "/2"}, 0}, ChoiceCase{"Last", {"x", "--csv"}, 3},
                    ChoiceCase{"Twice", {"--html", "/2", "--html"}, 2},
                    ChoiceCase{"InOtherText", {"--html/2", "--csvx"}, 0},
                    ChoiceCase{"Two", {"--html", "x", "--json"}, -1, "prog: --html and --json cannot both be given\n"}),
    CaseName());

}
