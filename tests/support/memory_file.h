#pragma once

#include <string>
#include <string_view>

// An anonymous in-memory file holding bytes, open for reading and writing
// and positioned at its start: the programs' readers take it as they take a
// file on disk.
int memory_file(std::string_view bytes = {});

// Writes bytes to the empty memory file fd and rewinds it to its start.
void fill_memory_file(int fd, std::string_view bytes);

// A new descriptor of the memory file fd, at its start, holding bytes; a
// reader may close it and leave fd for the next run, so that the fuzz
// targets make no file for each run.
int refilled_memory_file(int fd, std::string_view bytes);

// The same for a file whose bytes stay as they are.
int rewound_memory_file(int fd);

// Everything in the file behind fd, from its start.
std::string contents_of(int fd);
