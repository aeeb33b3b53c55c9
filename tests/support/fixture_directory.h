#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A fresh directory under the system's temporary directory, removed with
// everything in it when the fixture goes away.
class FixtureDirectory {
public:
    FixtureDirectory();
    ~FixtureDirectory();
    FixtureDirectory(const FixtureDirectory&) = delete;
    FixtureDirectory& operator=(const FixtureDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, std::string_view bytes) const;
    std::string read(const std::string& name) const;

private:
    std::filesystem::path path_;
};
