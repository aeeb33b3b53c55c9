#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>

// Makes the reads of the file named file fail from offset bad on (up to
// good_again, when given) while alive, for a test whose process has the
// failing library preloaded (failing_io.cpp).
class ReadFailure {
public:
    ReadFailure(const char* file, std::size_t bad, std::size_t good_again = 0)
    {
        setenv("FAILING_READ_FILE", file, 1);
        setenv("FAILING_READ_AFTER", std::to_string(bad).c_str(), 1);
        if (good_again > 0)
            setenv("FAILING_READ_UNTIL", std::to_string(good_again).c_str(), 1);
    }
    ~ReadFailure()
    {
        unsetenv("FAILING_READ_FILE");
        unsetenv("FAILING_READ_AFTER");
        unsetenv("FAILING_READ_UNTIL");
    }
    ReadFailure(const ReadFailure&) = delete;
    ReadFailure& operator=(const ReadFailure&) = delete;
};
