#pragma once

#include <cstddef>
#include <ctime>

// What the programs ask of the operating system.  Windows differs from the
// POSIX systems here and nowhere else.  Every file is read and written as
// bytes: the programs find CR LF and 1Ah themselves and write CR LF
// themselves, so no system may translate line ends.  Where a routine can
// fail it returns -1 with errno set to one of the names POSIX gives, on
// Windows too, so that the report numbers errors alike everywhere.

// Opens a file of the current directory for reading.  A directory is
// refused with EISDIR.
int open_for_reading(const char* name);

// Reads up to length bytes into into; returns how many came, 0 at the end.
std::ptrdiff_t read_some(int fd, char* into, std::size_t length);

// Writes up to length bytes of from; returns how many were taken.
std::ptrdiff_t write_some(int fd, const char* from, std::size_t length);

// Returns 0, or -1: some file systems (NFS, FUSE, quotas) report a failed
// write only here.
int close_file(int fd);

// The descriptors of standard output and standard error, set to take
// bytes as they are.
int standard_output();
int standard_error();

bool is_terminal(int fd);

// Calls each_entry with context for the name of every entry of the current
// directory, "." and ".." too, in the order the system lists them.  On
// Windows, whose file systems match names regardless of case themselves,
// there is nothing to look for and nothing is listed.
void list_current_directory(void (*each_entry)(const char* name, void* context), void* context);

std::tm local_time(std::time_t seconds);
