// Preloaded into a program under test (LD_PRELOAD), this makes the system
// fail it the way a failing disk or a network file system does, where the
// environment asks for it:
//   FAILING_READ_FILE=NAME FAILING_READ_AFTER=N [FAILING_READ_UNTIL=M]
//       reads of the file named NAME, in whatever directory, give its first
//       N bytes and then fail with EIO, as does a disk with a bad place at
//       offset N; with M, the place runs from N to M and what follows reads
//       again.  Positioned reads (pread) fail alike;
//   FAILING_CLOSE=FD
//       closing descriptor FD closes it and then reports EIO;
//   FAILING_CLOCK=1
//       time() fails with EOVERFLOW, as past 2038 where time_t has 32 bits.
// The programs read through read() and pread(), or __read_chk() and
// __pread_chk() where the C library fortifies the calls; a sanitizer's own
// read() passes the call on to the next read() in line, which is this one.

// Both pread() and pread64() are defined here, which the build's 64-bit
// file offsets would make one name, and fortification inline wrappers.
// The C library takes 64-bit times only with 64-bit file offsets.
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS
#undef _FORTIFY_SOURCE

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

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

// How much of count bytes from offset the failing file gives before its bad
// place: count, or less, or -1 with errno set for a read that starts there.
long long readable(int fd, long long offset, std::size_t count)
{
    const char* name = std::getenv("FAILING_READ_FILE");
    const char* after = std::getenv("FAILING_READ_AFTER");
    if (name == nullptr || after == nullptr || !is_failing_file(fd, name))
        return static_cast<long long>(count);
    long long bad = std::atoll(after);
    const char* until = std::getenv("FAILING_READ_UNTIL");
    long long good_again = until != nullptr ? std::atoll(until) : -1;
    if (offset >= bad && (good_again < 0 || offset < good_again)) {
        errno = EIO;
        return -1;
    }
    if (offset < bad)
        return std::min(static_cast<long long>(count), bad - offset);
    return static_cast<long long>(count);
}

ssize_t failing_read(int fd, void* into, std::size_t count)
{
    long long offset = static_cast<long long>(lseek(fd, 0, SEEK_CUR));
    long long can = offset < 0 ? static_cast<long long>(count) : readable(fd, offset, count);
    if (can < 0)
        return -1;
    return static_cast<ssize_t>(syscall(SYS_read, fd, into, static_cast<std::size_t>(can)));
}

ssize_t failing_pread(int fd, void* into, std::size_t count, long long offset)
{
    long long can = readable(fd, offset, count);
    if (can < 0)
        return -1;
    return static_cast<ssize_t>(syscall(SYS_pread64, fd, into, static_cast<std::size_t>(can), offset));
}

}

// __read_chk and its kin are the C library's own names, reserved to it:
// they are defined here to stand in for its calls.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" ssize_t read(int fd, void* into, std::size_t count)
{
    return failing_read(fd, into, count);
}

extern "C" ssize_t __read_chk(int fd, void* into, std::size_t count, std::size_t)
{
    return failing_read(fd, into, count);
}

extern "C" ssize_t pread(int fd, void* into, std::size_t count, off_t offset)
{
    return failing_pread(fd, into, count, offset);
}

extern "C" ssize_t pread64(int fd, void* into, std::size_t count, off64_t offset)
{
    return failing_pread(fd, into, count, offset);
}

extern "C" ssize_t __pread_chk(int fd, void* into, std::size_t count, off_t offset, std::size_t)
{
    return failing_pread(fd, into, count, offset);
}

extern "C" ssize_t __pread64_chk(int fd, void* into, std::size_t count, off64_t offset, std::size_t)
{
    return failing_pread(fd, into, count, offset);
}
// NOLINTEND(bugprone-reserved-identifier)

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
    std::timespec now{};
    if (std::getenv("FAILING_CLOCK") != nullptr || clock_gettime(CLOCK_REALTIME, &now) != 0) {
        errno = EOVERFLOW;
        return static_cast<std::time_t>(-1);
    }
    if (into != nullptr)
        *into = now.tv_sec;
    return now.tv_sec;
}
