#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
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

// Reads up to length bytes from offset on; returns how many came, 0 at the
// end.  Several threads may read one descriptor so at once.
std::ptrdiff_t read_at(int fd, char* into, std::size_t length, std::uint64_t offset);

// The size of a regular file, or -1 for anything else (a pipe, a device).
std::int64_t regular_file_size(int fd);

// How many processors this process may run on, at least 1: those its
// affinity allows, and on Linux no more than the CPU quota of its cgroup
// gives it (cpu_quota_processors("/")).
int processor_count();

// The processors' worth of time that the cgroup v2 CPU quotas (cpu.max) of
// this process's cgroup and of those above it allow, the least of them
// rounded up, at least 1; 0 where none is set or none can be read.  The
// files are read below root, "/" but in tests.
int cpu_quota_processors(const char* root);

// Memory for length bytes, a multiple of alignment, at an address that is
// a multiple of alignment (a power of two, at most a page); nullptr where it
// cannot be had.  It comes as it is, not cleared, and free_aligned() gives
// it back.  Unlike new, it needs no memory to say that there is none.
void* allocate_aligned(std::size_t length, std::size_t alignment);
void free_aligned(void* memory);

// Runs work(context, i) for every i from 0 to count - 1 at once, i = 0 on
// the calling thread, and returns when all are done.  Work whose thread
// cannot be started runs on the calling thread instead, after its own.
void run_together(int count, void (*work)(void* context, int index), void* context);

// Asks that memory be kept in pages of the usual size: memory that is
// filled a little at a time, each huge page zeroed at its first touch, cost
// a threaded scan a quarter of its time.
void keep_small_pages(void* memory, std::size_t size);

// Waits while value holds old; wakes every thread that waits on value.
// C++20's own waits on atomics, which Windows' C++ library here lacks.
void wait_while(const std::atomic<int>& value, int old);
void wake_all(std::atomic<int>& value);

// Writes up to length bytes of from; returns how many were taken.
std::ptrdiff_t write_some(int fd, const char* from, std::size_t length);

// Writes all of length bytes of from, as many times as it takes; returns
// 0, or the errno of the failure.
int write_all(int fd, const char* from, std::size_t length);

// Returns 0, or -1: some file systems (NFS, FUSE, quotas) report a failed
// write only here.
int close_file(int fd);

// The descriptors of standard output and standard error, set to take
// bytes as they are.
int standard_output();
int standard_error();

// A terminal is what shows the output to the operator: a tty, or on
// Windows a console, never NUL or a printer.
bool is_terminal(int fd);

// What a terminal is to the programs: present is false for what is no
// terminal.  character_set names the set the terminal takes text in, as
// the C library names it: on a tty its locale's ("UTF-8", "ISO-8859-1",
// "ANSI_X3.4-1968" for ASCII in the C locale), "" where the locale cannot
// be had; on a Windows console "UTF-8", which it takes through its own
// Unicode output.
struct Terminal {
    bool present = false;
    char character_set[64] = "";
};
Terminal terminal_of(int fd);

// The bytes of one character in some character set: up to four, as the
// widest of the sets a locale may have (GB18030) take; length 0 where the
// set lacks the character.
struct EncodedCharacter {
    char bytes[4];
    unsigned char length;
};

// Converts each of count characters, given in UTF-8, in place to the
// character set named set; one that the set lacks, or writes only as
// another character, gets length 0.  Returns false, the characters left as
// they are, where the C library cannot convert to set (and on Windows,
// whose consoles take UTF-8).
bool convert_characters(const char* set, EncodedCharacter* characters, std::size_t count);

// Writes all of length bytes to a terminal, in its character set; a
// Windows console takes them, in UTF-8, through its own Unicode output.
// Returns 0, or the errno of the failure.
int write_to_terminal(int fd, const char* text, std::size_t length);

// Calls each_entry with context for the name of every entry of the current
// directory, "." and ".." too, in the order the system lists them.  On
// Windows, whose file systems match names regardless of case themselves,
// there is nothing to look for and nothing is listed.
void list_current_directory(void (*each_entry)(const char* name, void* context), void* context);

std::tm local_time(std::time_t seconds);
