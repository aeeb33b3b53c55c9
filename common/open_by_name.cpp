#include "open_by_name.h"

#include "system.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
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
        if (a == '\0')
            return true;
    }
}

// The first entry in byte order whose name matches, or an empty string.
std::string find_ignoring_case(const char* name)
{
    std::string found;
    DIR* directory = opendir(".");
    if (directory == nullptr)
        return found;
    while (const dirent* entry = readdir(directory)) {
        if (equal_ignoring_ascii_case(entry->d_name, name)
            && (found.empty() || std::strcmp(entry->d_name, found.c_str()) < 0))
            found = entry->d_name;
    }
    closedir(directory);
    return found;
}

}

int open_by_name(const char* name)
{
    int fd = open_for_reading(name);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    std::string other = find_ignoring_case(name);
    if (other.empty()) {
        errno = ENOENT;
        return -1;
    }
    return open_for_reading(other.c_str());
}
