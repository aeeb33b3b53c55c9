#pragma once

#include <string>
#include <string_view>

// An anonymous in-memory file holding bytes, open for reading and writing
// and positioned at its start: the programs' readers take it as they take a
// file on disk.
int memory_file(std::string_view bytes = {});

// Everything in the file behind fd, from its start.
std::string contents_of(int fd);
