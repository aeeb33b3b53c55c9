#pragma once

#include "fixture_directory.h"
#include "program_run.h"

#include <optional>
#include <string>

// One run of a program in a directory that holds the given log (or none).
struct ProgramCase {
    const char* name;
    std::optional<std::string> log;
    std::string output;
    std::string errors = {};
    int status = 0;
};

inline ProgramResult run_with_log(const std::string& program, const std::optional<std::string>& log,
                                  const std::string& log_file_name = "realname", const std::string& output_path = "")
{
    FixtureDirectory directory;
    if (log)
        directory.write(log_file_name, *log);
    return run_program(program, {}, directory.path(), output_path);
}
