#pragma once

#include "fixture_directory.h"
#include "program_run.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

inline const std::string talvork_program = TALVORK_PATH;
inline const std::string ncexport_program = NCEXPORT_PATH;
inline const std::string nclist_program = NCLIST_PATH;

// Joins lines, each ended with CR LF as the service writes its files and the
// programs write their output.
inline std::string crlf_lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// A 254-character member record: group character at 52, status at 54 and
// part 1's answers from 104 on.
inline std::string member(char group, char status, const std::string& part1_answers = "")
{
    std::string record(254, ' ');
    record.replace(0, 11, "SOME MEMBER");
    record[52] = group;
    record[54] = status;
    record.replace(104, part1_answers.size(), part1_answers);
    return record;
}

// The report's first line carries the time of the run; it is checked against
// its form, and everything after it byte for byte.
inline void expect_report(const std::string& output, const std::string& after_first_line)
{
    std::size_t first_end = output.find("\r\n");
    ASSERT_NE(first_end, std::string::npos) << output;
    static const std::regex heading(
        R"(TALVORK report prepared [01][0-9]-[0-3][0-9]-[0-9]{2} at [0-2][0-9]:[0-5][0-9]:[0-5][0-9])");
    EXPECT_TRUE(std::regex_match(output.substr(0, first_end), heading)) << output.substr(0, first_end);
    EXPECT_EQ(output.substr(first_end + 2), after_first_line);
}

// The whole file in one read, which matters for files of 100 MB.
inline std::string contents_of_file(const std::filesystem::path& path)
{
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::ifstream file(path, std::ios::binary);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

// Every regular file of a directory with its contents, to show that a run
// left its input files exactly as they were.
inline std::map<std::string, std::string> files_of(const FixtureDirectory& directory)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = contents_of_file(entry.path());
    return files;
}

struct TimedRun {
    ProgramResult result;
    double seconds;
};

// Runs program in directory and checks that the input files are unchanged
// afterwards.
inline TimedRun run_keeping_inputs(const std::string& program, const std::vector<std::string>& arguments,
                                   const FixtureDirectory& directory, const std::string& output_path = "")
{
    std::map<std::string, std::string> before = files_of(directory);
    auto start = std::chrono::steady_clock::now();
    ProgramResult result = run_program(program, arguments, directory.path(), output_path);
    std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(files_of(directory) == before) << program << " changed an input file";
    return {result, taken.count()};
}

// The report section of a part file, as the report prints it.
inline std::vector<std::string> section(char part, const std::vector<std::string>& lines)
{
    std::vector<std::string> text{"", std::string("*** MULTIPLE.") + part + " ***", ""};
    text.insert(text.end(), lines.begin(), lines.end());
    return text;
}
