#pragma once

#include "case_name.h"
#include "expect_report.h"
#include "fixture_directory.h"
#include "program_run.h"
#include "sample_files.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

inline const std::string talvork_program = TALVORK_PATH;
inline const std::string ncexport_program = NCEXPORT_PATH;
inline const std::string nclist_program = NCLIST_PATH;

// Two active members, one of each group, who answered part 1's first
// question, and that question.
inline const std::string two_members =
    crlf_lines({member_record('M', 'T', {{1, "A"}}), member_record('F', 'T', {{1, "B"}})});
inline const std::string questionnaire = crlf_lines({"1", "Do you like the board?", "   A. Yes", "   B. No", "&X"});

inline std::string repeated_text(const std::string& text, int count)
{
    std::string copies;
    for (int i = 0; i < count; ++i)
        copies += text;
    return copies;
}

// The whole file in one read, which matters for files of 100 MB.
inline std::string contents_of_file(const std::filesystem::path& path)
{
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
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
