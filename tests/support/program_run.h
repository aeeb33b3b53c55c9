#pragma once

#include <filesystem>
#include <string>
#include <vector>

inline const std::string closed_stream = "(closed)";

struct ProgramResult {
    std::string output;  // standard output
    std::string errors;  // standard error
    int status = -1;     // exit status, or -1 when the program did not exit normally
    long peak_kib = 0;   // peak resident memory, from the kernel's account of the child
};

// Runs program with arguments in directory and collects what it wrote.
// When output_path is given, standard output goes to that file instead
// (for example /dev/full) and ProgramResult::output stays empty; the same
// for error_path, standard error and ProgramResult::errors.  An output_path
// of closed_stream starts the program with standard output closed.
ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory, const std::string& output_path = "",
                          const std::string& error_path = "");
