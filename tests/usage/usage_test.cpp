/*
 * Runs the three command-line programs as child processes and checks what they say about
 * themselves and about arguments they do not take. One table drives the tests of --help and
 * --version, in an empty directory and on a full disk. A second table gives command lines that
 * only resemble those requests, with the exact output, notes and exit status each must lead to.
 * Every run gets a fresh directory, so no test depends on the files of another, and the expected
 * texts are shared constants put together with ignoring and taken_for_switch.
 */
#include "fixture_directory.h"
#include "program_run.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One row for each program; a new program gets the whole Usage suite by being added to the table
// below.
struct Program {
    const char* name;
    const char* path;
    // Compared with its line end, so nothing may follow it on that line.
    const char* synopsis;  // the usage text's first line
    // What the usage text must tell, in words however the lines fall: what
    // the program reads and does, its switches, its exit statuses.
    std::vector<std::string> usage_mentions;
};

// The blanks inside a mention such as " --json " matter: the synopsis has "[--json |", where a
// bracket stands before the switch, so only a separate mention in the text below it satisfies the
// search.
const Program programs[] = {
    {"TALVORK",
     TALVORK_PATH,
     "Usage: TALVORK [/2] [--json | --html]",
     {"--help | --version", "MEMBERS", "MULTIPLE.1 to", "MULTIPLE.5", "MENUS", " /2 ", " --json ", " --html ", "UTF-8",
      "standard output", "Exit status: 0", "1 after the error report", "2 after a usage error"}},
    {"ncexport",
     NCEXPORT_PATH,
     "Usage: ncexport [--csv | --json]",
     {"--help | --version", "realname", "tab-separated", " --csv ", " --json ", "UTF-8", "standard output",
      "Exit status: 0", "1 when it cannot be opened", "2 after a usage error", "month first: MM/DD/YY",
      "apostrophe goes before what a spreadsheet would take for a formula"}},
    {"nclist",
     NCLIST_PATH,
     "Usage: nclist",
     {"--help | --version", "realname", "at most 79 characters", "Exit status: 0", "1 when it cannot be opened"}},
};

// GoogleTest wants these names distinct and made of letters, digits and underscores, which the
// table's names are.
std::string program_name(const testing::TestParamInfo<Program>& test)
{
    return test.param.name;
}

// The text with each run of blanks and line ends made one blank.
std::string words_of(const std::string& text)
{
    // Blanks at the start are dropped, but a run at the end leaves one blank, so a mention that
    // ends in a blank is also found in the text's last word. For example, "a \n  b\n" becomes "a b
    // ".
    std::string words;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n';
        if (!blank)
            words += c;
        else if (!words.empty() && words.back() != ' ')
            words += ' ';
    }
    return words;
}

// Each test of this suite runs once for each row of programs and reads its row through GetParam().
class Usage : public testing::TestWithParam<Program> { };

// The directory is empty: answering --help or --version must not need the
// program's files.
TEST_P(Usage, HelpTellsWhatTheProgramReadsWritesAndReturns)
{
    FixtureDirectory directory;
    ProgramResult result = run_program(GetParam().path, {"--help"}, directory.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    // The synopsis must be the very first line, with nothing such as a banner before it.
    EXPECT_TRUE(result.output.starts_with(std::string(GetParam().synopsis) + "\n")) << result.output;
    std::string words = words_of(result.output);
    // EXPECT rather than ASSERT, so one run lists all the mentions that are absent.
    for (const std::string& mention : GetParam().usage_mentions)
        EXPECT_NE(words.find(mention), std::string::npos) << mention;

    // Plain lines for a terminal: LF ends, none wider than 79 characters.
    ASSERT_TRUE(result.output.ends_with("\n"));
    EXPECT_EQ(result.output.find('\r'), std::string::npos);
    // Each turn measures one line from start up to its LF, which is not counted, so 79 characters
    // pass and 80 fail. The loop stops at the last LF; the check above that the text ends with one
    // makes sure that no unfinished line goes unmeasured.
    std::size_t start = 0;
    for (std::size_t end; (end = result.output.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << result.output.substr(start, end - start);
}

// The GNU layout: name and version, copyright, licence.
TEST_P(Usage, VersionIsTheNameTheProjectVersionAndTheLicence)
{
    FixtureDirectory directory;
    ProgramResult result = run_program(GetParam().path, {"--version"}, directory.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    // The whole output is compared, so a changed word, an added line or a CR before the LF fails
    // the test. The name must also have the case given in the table.
    EXPECT_EQ(result.output, std::string(GetParam().name) + " " + PROJECT_VERSION + "\n" +
                                 "Copyright (c) 2026 The talvork authors\n"
                                 "License ISC: <https://spdx.org/licenses/ISC.html>.\n"
                                 "This is free software: you are free to change and redistribute it.\n"
                                 "There is NO WARRANTY, to the extent permitted by law.\n");
}

// Answering a request counts as success only if the answer was really written. A program that
// ignored a failed write or flush would end with status 0 and say nothing, and would fail both
// checks here.
TEST_P(Usage, FullDiskIsAFailure)
{
    FixtureDirectory directory;
    for (const char* request : {"--help", "--version"}) {
        // Writes to /dev/full fail with ENOSPC, which gives the "No space left on device" in the
        // message. Only standard output goes there; standard error still comes back through its
        // pipe.
        ProgramResult result = run_program(GetParam().path, {request}, directory.path(), "/dev/full");
        EXPECT_EQ(result.status, 1) << request;
        EXPECT_EQ(result.errors, std::string(GetParam().name) + ": write error: No space left on device\n") << request;
    }
}

// Three tests for three programs make nine, each named after its program.
INSTANTIATE_TEST_SUITE_P(Programs, Usage, testing::ValuesIn(programs), program_name);

// A command line that is not exactly "--help" or "--version" keeps its
// ordinary meaning.  The directory holds a log and no report files, so a
// report run ends in the error report for MEMBERS, or for MENUS when "/2"
// is seen.
struct NearMiss {
    // Becomes the last part of the test's name, so it must be unique within its instantiation and
    // hold no blanks or dashes.
    const char* name;
    const char* path;
    // Handed over one by one without a shell, so an empty argument, a blank or a control byte
    // reaches the program as written here.
    std::vector<std::string> arguments;
    std::string output;
    // Left out where the program has nothing to remark on, and then standard error must be empty.
    // The status below is left out where the run succeeds.
    std::string errors = {};
    int status = 0;
};

// One registration record, the source of the three expected texts below. "ADA LOOM 31" splits into
// the name and the caller number 31, the date loses its time, and "New Caller/FROM A FLYER" gives
// both the subject after the slash and the status NEW. The four lines after the dashes are the
// details, in order.
const std::string log_text =
    "9\r\n"
    "From: ADA LOOM 31\r\n"
    "To: SYSOP\r\n"
    "Date: 05/06/94 10:00\r\n"
    "Subject: New Caller/FROM A FLYER\r\n"
    "----\r\n"
    "Ada Loom\r\n"
    "3 Mill Row\r\n"
    "2400 baud\r\n"
    "Weaving\r\n";
const std::string exported = "ADA LOOM\t31\t05/06/94\tAda Loom\t3 Mill Row\t2400 baud\tWeaving\tFROM A FLYER\tNEW\r\n";
const std::string listed = "#31 Ada Loom/3 Mill Row/2400 baud/Weaving\r\n";
// The same nine fields as the tab-separated line, under a heading line that names them.
const std::string exported_csv =
    "name,caller,date,detail1,detail2,detail3,detail4,subject,status\r\n"
    "ADA LOOM,31,05/06/94,Ada Loom,3 Mill Row,2400 baud,Weaving,FROM A FLYER,NEW\r\n";
// The run stops before anything is counted, so the time and the number of callers are null and the
// lists empty. The status that the text report pads to 0002 is the plain number 2 here.
const std::string members_missing_json =
    "{\"prepared\": null, \"active_callers\": null, \"groups\": [], \"parts\": [],\r\n"
    " \"lost_parts\": [],\r\n"
    " \"error\": {\"class\": \"File not found\", \"file\": \"MEMBERS\", \"code\": 1032, \"status\": 2, "
    "\"reason\": \"No such file or directory\"}}\r\n";
// The error report goes to standard output, with CR LF line ends; the note on standard error has
// the same last line without the indent and ends in LF alone.
const std::string members_missing =
    "\r\n"
    "? Error: File not found error in file MEMBERS\r\n"
    "  Error Code 1032, Status  0002\r\n"
    "  TALVORK: MEMBERS: No such file or directory\r\n";
// Getting this report instead of the one for MEMBERS is how a case proves that /2 was seen.
const std::string menus_missing =
    "\r\n"
    "? Error: File not found error in file MENUS\r\n"
    "  Error Code 1032, Status  0002\r\n"
    "  TALVORK: MENUS: No such file or directory\r\n";

// Shared by two instantiations, Cases and ControlBytes, which differ only in their rows.
class NearMisses : public testing::TestWithParam<NearMiss> { };

TEST_P(NearMisses, KeepTheirMeaning)
{
    FixtureDirectory directory;
    // Written for TALVORK too, which must still report its own file as not found.
    directory.write("realname", log_text);
    ProgramResult result = run_program(GetParam().path, GetParam().arguments, directory.path());
    // All three results are compared in full, so an unexpected extra note fails a case as surely
    // as a wrong report does.
    EXPECT_EQ(result.output, GetParam().output);
    EXPECT_EQ(result.errors, GetParam().errors);
    EXPECT_EQ(result.status, GetParam().status);
}

// Standard output is no terminal here, so the error report's last line is
// also a note on standard error.
const std::string members_missing_note = "TALVORK: MEMBERS: No such file or directory\n";
// Goes with menus_missing: a row that expects one expects the other.
const std::string menus_missing_note = "TALVORK: MENUS: No such file or directory\n";

// The note a program writes about arguments it passes over. The caller gives them already joined
// by single blanks and escaped as the program shows them: {"", "--version"} is " --version", the
// empty argument leaving just its blank.
std::string ignoring(const std::string& program, const std::string& arguments)
{
    // A name other than the first two gets nclist's wording.
    return program + ": ignoring '" + arguments + "': "
        + (program == "TALVORK"        ? "its switches are /2, --json and --html"
               : program == "ncexport" ? "its only options are --csv and --json"
                                       : "it takes no arguments")
        + "\n";
}

// The note for an argument that holds /2 among other text: the switch takes effect and the rest
// does not, so this note replaces the one from ignoring.
std::string taken_for_switch(const std::string& arguments)
{
    return "TALVORK: taking '" + arguments + "' for /2 alone: its switches are /2, --json and --html\n";
}

// The rows pin down how arguments combine. A request for help or version counts only when it
// stands alone; a switch or form that is recognized is left out of the ignored list, so "-2 --json
// x" reports "-2 x". The same form given twice is accepted, while two different forms end the run
// with status 2 and no output, even with /2 between them. ncexport and nclist still do their work
// and return 0 when they ignore something.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearMisses,
    testing::Values(
        NearMiss{"talvork_help_and_more",
                 TALVORK_PATH,
                 {"--help", "extra"},
                 members_missing,
                 ignoring("TALVORK", "--help extra") + members_missing_note,
                 1},
        NearMiss{"talvork_version_and_switch",
                 TALVORK_PATH,
                 {"--version", "/2"},
                 menus_missing,
                 ignoring("TALVORK", "--version") + menus_missing_note,
                 1},
        NearMiss{"talvork_switch_and_help",
                 TALVORK_PATH,
                 {"/2", "--help"},
                 menus_missing,
                 ignoring("TALVORK", "--help") + menus_missing_note,
                 1},
        NearMiss{"talvork_switch_inside_help",
                 TALVORK_PATH,
                 {"--help/2"},
                 menus_missing,
                 taken_for_switch("--help/2") + menus_missing_note,
                 1},
        // Two groups, but the text report: the argument is not the --html option.
        NearMiss{"talvork_switch_inside_form",
                 TALVORK_PATH,
                 {"--html/2"},
                 menus_missing,
                 taken_for_switch("--html/2") + menus_missing_note,
                 1},
        NearMiss{"talvork_upper_case_help",
                 TALVORK_PATH,
                 {"--HELP"},
                 members_missing,
                 ignoring("TALVORK", "--HELP") + members_missing_note,
                 1},
        NearMiss{"talvork_short_help",
                 TALVORK_PATH,
                 {"-h"},
                 members_missing,
                 ignoring("TALVORK", "-h") + members_missing_note,
                 1},
        NearMiss{"talvork_empty_then_version",
                 TALVORK_PATH,
                 {"", "--version"},
                 members_missing,
                 ignoring("TALVORK", " --version") + members_missing_note,
                 1},
        NearMiss{"talvork_form_is_no_ignored_argument",
                 TALVORK_PATH,
                 {"--json"},
                 members_missing_json,
                 members_missing_note,
                 1},
        NearMiss{"talvork_form_and_more",
                 TALVORK_PATH,
                 {"-2", "--json", "x"},
                 members_missing_json,
                 ignoring("TALVORK", "-2 x") + members_missing_note,
                 1},
        NearMiss{
            "talvork_form_twice", TALVORK_PATH, {"--json", "--json"}, members_missing_json, members_missing_note, 1},
        NearMiss{"talvork_form_in_other_text",
                 TALVORK_PATH,
                 {"--jsonx"},
                 members_missing,
                 ignoring("TALVORK", "--jsonx") + members_missing_note,
                 1},
        NearMiss{"talvork_two_forms",
                 TALVORK_PATH,
                 {"--html", "/2", "--json"},
                 "",
                 "TALVORK: --html and --json cannot both be given\n",
                 2},
        NearMiss{"ncexport_form", NCEXPORT_PATH, {"--csv"}, exported_csv},
        NearMiss{"ncexport_form_and_more", NCEXPORT_PATH, {"x", "--csv"}, exported_csv, ignoring("ncexport", "x")},
        NearMiss{"ncexport_two_forms",
                 NCEXPORT_PATH,
                 {"--csv", "--json"},
                 "",
                 "ncexport: --csv and --json cannot both be given\n",
                 2},
        NearMiss{"ncexport_report_form", NCEXPORT_PATH, {"--html"}, exported, ignoring("ncexport", "--html")},
        NearMiss{"nclist_export_form", NCLIST_PATH, {"--csv"}, listed, ignoring("nclist", "--csv")},
        NearMiss{"ncexport_helpx", NCEXPORT_PATH, {"--helpx"}, exported, ignoring("ncexport", "--helpx")},
        NearMiss{"ncexport_help_and_version",
                 NCEXPORT_PATH,
                 {"--help", "--version"},
                 exported,
                 ignoring("ncexport", "--help --version")},
        NearMiss{"ncexport_single_dash", NCEXPORT_PATH, {"-version"}, exported, ignoring("ncexport", "-version")},
        NearMiss{"nclist_help_and_more", NCLIST_PATH, {"--help", "x"}, listed, ignoring("nclist", "--help x")},
        NearMiss{"nclist_versions", NCLIST_PATH, {"--versions"}, listed, ignoring("nclist", "--versions")},
        NearMiss{"nclist_help_with_blank", NCLIST_PATH, {"--help "}, listed, ignoring("nclist", "--help ")}),
    [](const testing::TestParamInfo<NearMiss>& test) { return std::string(test.param.name); });

// An argument may hold any byte, as a shell's * puts there a file name that
// a caller's upload gave: the notes show its control bytes and backslashes
// escaped, and a terminal obeys none of them.
INSTANTIATE_TEST_SUITE_P(ControlBytes, NearMisses,
                         testing::Values(NearMiss{"talvork_escape_sequences",
                                                  TALVORK_PATH,
                                                  {"\x1b]0;owned\a", "x\x1b[2J"},
                                                  members_missing,
                                                  ignoring("TALVORK", "\\033]0;owned\\a x\\033[2J")
                                                      + members_missing_note,
                                                  1},
                                         NearMiss{"talvork_switch_among_control_bytes",
                                                  TALVORK_PATH,
                                                  {"\x1b[1m/2\r"},
                                                  menus_missing,
                                                  taken_for_switch("\\033[1m/2\\r") + menus_missing_note,
                                                  1},
                                         NearMiss{"ncexport_backslashes_and_line_ends",
                                                  NCEXPORT_PATH,
                                                  {"\\033", "a\nb\tc\r", "\x01\x1f\x7f"},
                                                  exported,
                                                  ignoring("ncexport", "\\\\033 a\\nb\\tc\\r \\001\\037\\177")},
                                         NearMiss{"nclist_every_letter",
                                                  NCLIST_PATH,
                                                  {"\a\b\t\n\v\f\r"},
                                                  listed,
                                                  ignoring("nclist", "\\a\\b\\t\\n\\v\\f\\r")}),
                         [](const testing::TestParamInfo<NearMiss>& test) { return std::string(test.param.name); });

// The bytes 80h to 9Fh, which 8-bit terminals obey as controls (9Bh starts
// a sequence as ESC [ does), are escaped too; the rest of the upper half is
// text.  Wine hands a Windows program its arguments through Unicode, in
// which these bytes alone are no characters, so there they cannot be tried.
TEST(EightBitControlBytes, AreEscapedInEveryProgram)
{
    if (std::string(PROGRAM_EMULATOR).find("wine") != std::string::npos)
        GTEST_SKIP() << "the programs run through " << PROGRAM_EMULATOR;
    FixtureDirectory directory;
    directory.write("realname", log_text);
    // The first literal is split because a hex escape takes every hex digit that follows: "\x9b2J"
    // would be read as the single escape \x9b2. The second argument holds both ends of the control
    // range, 80h and 9Fh, and then two bytes above it.
    const std::vector<std::string> arguments{
        "\x9b"
        "2J",
        "\x80\x9f\xa0\xe9"};
    // Escapes are three octal digits: 9Bh is 2 * 64 + 3 * 8 + 3, so it shows as \233 and the
    // argument's own "2J" follows directly. A0h and E9h lie outside the range and stay as they
    // are.
    const std::string shown = "\\2332J \\200\\237\xa0\xe9";
    // One directory serves all three programs: the two log tools find their log in it, and TALVORK
    // finds no MEMBERS.
    for (const auto& [program, program_name] :
         {std::pair{TALVORK_PATH, "TALVORK"}, std::pair{NCEXPORT_PATH, "ncexport"}, std::pair{NCLIST_PATH, "nclist"}}) {
        ProgramResult result = run_program(program, arguments, directory.path());
        // Only the first line of standard error is compared, since TALVORK adds its note about
        // MEMBERS after it. Without any line end, find gives npos, npos + 1 wraps to 0, and the
        // empty text fails the comparison.
        EXPECT_EQ(result.errors.substr(0, result.errors.find('\n') + 1), ignoring(program_name, shown)) << program_name;
    }
}

}
