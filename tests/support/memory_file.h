#pragma once

#include <string>
#include <string_view>

// An anonymous in-memory file holding bytes, open for reading and writing
// and positioned at its start.
int memory_file(std::string_view bytes = {});

// Everything in the file behind fd, from its start.
std::string contents_of(int fd);
