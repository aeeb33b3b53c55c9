/*
 * Tries the exact name first and, only on ENOENT, lists the current directory through
 * look_at_entry(), which keeps its best match in a Search for a second open.
 */
#include "open_by_name.h"

#include "system.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

bool equal_ignoring_ascii_case(const char* left, const char* right)
{
    for (;; ++left, ++right) {
        unsigned char a = static_cast<unsigned char>(*left);
        unsigned char b = static_cast<unsigned char>(*right);
        if (a >= 'a' && a <= 'z')
            a = static_cast<unsigned char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = static_cast<unsigned char>(b - 'a' + 'A');
        if (a != b)
            return false;
        // Both bytes are equal here, so one NUL ends both names.
        if (a == '\0')
            return true;
    }
}

struct Search {
    const char* name;
    // The first entry in byte order whose name matches, or empty.
    std::string found;
};

void look_at_entry(const char* entry, void* context)
{
    auto& search = *static_cast<Search*>(context);
    // Keeping the least match makes the choice independent of listing order: README wins over
    // Readme.
    if (equal_ignoring_ascii_case(entry, search.name)
        && (search.found.empty() || std::strcmp(entry, search.found.c_str()) < 0))
        search.found = entry;
}

}

int open_by_name(const char* name)
{
    int fd = open_for_reading(name);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    Search search{name, {}};
    list_current_directory(look_at_entry, &search);
    if (search.found.empty()) {
        // Listing the directory may have changed errno, so the first failure is put back.
        errno = ENOENT;
        return -1;
    }
    return open_for_reading(search.found.c_str());
}
