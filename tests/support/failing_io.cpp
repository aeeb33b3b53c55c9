// Preloaded into a program under test (LD_PRELOAD), this makes the system
// fail it the way a failing disk or a network file system does, where the
// environment asks for it:
//   FAILING_READ_FILE=NAME FAILING_READ_AFTER=N
//       reads of the file named NAME, in whatever directory, give its first
//       N bytes and then fail with EIO;
//   FAILING_CLOSE=FD
//       closing descriptor FD closes it and then reports EIO;
//   FAILING_CLOCK=1
//       time() fails with EOVERFLOW, as past 2038 where time_t has 32 bits.
// The programs read through read(), or __read_chk() where the C library
// fortifies the call; a sanitizer's own read() passes the call on to the
// next read() in line, which is this one.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// How much of the failing file has been read.
long long given = 0;

bool is_failing_file(int fd, const char* name)
{
    char link[32];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < 0)
        return false;
    path[length] = '\0';
    const char* last_slash = std::strrchr(path, '/');
    return last_slash != nullptr && std::strcmp(last_slash + 1, name) == 0;
}

ssize_t failing_read(int fd, void* into, std::size_t count)
{
    const char* name = std::getenv("FAILING_READ_FILE");
    const char* after = std::getenv("FAILING_READ_AFTER");
    bool failing = name != nullptr && after != nullptr && is_failing_file(fd, name);
    if (failing) {
        long long left = std::atoll(after) - given;
        if (left <= 0) {
            errno = EIO;
            return -1;
        }
        count = std::min(count, static_cast<std::size_t>(left));
    }
    auto got = static_cast<ssize_t>(syscall(SYS_read, fd, into, count));
    if (failing && got > 0)
        given += got;
    return got;
}

}

extern "C" ssize_t read(int fd, void* into, std::size_t count)
{
    return failing_read(fd, into, count);
}

extern "C" ssize_t __read_chk(int fd, void* into, std::size_t count, std::size_t)
{
    return failing_read(fd, into, count);
}

extern "C" int close(int fd)
{
    auto result = static_cast<int>(syscall(SYS_close, fd));
    const char* failing = std::getenv("FAILING_CLOSE");
    if (result == 0 && failing != nullptr && std::atoi(failing) == fd) {
        errno = EIO;
        return -1;
    }
    return result;
}

extern "C" std::time_t time(std::time_t* into) noexcept
{
    std::timespec now {};
    if (std::getenv("FAILING_CLOCK") != nullptr || clock_gettime(CLOCK_REALTIME, &now) != 0) {
        errno = EOVERFLOW;
        return static_cast<std::time_t>(-1);
    }
    if (into != nullptr)
        *into = now.tv_sec;
    return now.tv_sec;
}
