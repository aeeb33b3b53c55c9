/*
 * Makes a uniquely named directory for a test, writes and reads whole files in it by name, and
 * deletes the tree in the destructor without letting an error escape.
 */
#include "fixture_directory.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

FixtureDirectory::FixtureDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "fixture.XXXXXX").string();
    // mkdtemp replaces the six X's inside pattern itself, so path_ is taken from it only
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a fixture directory");
    path_ = pattern;
}

FixtureDirectory::~FixtureDirectory()
{
    std::error_code ignored;
    // Owner rights are put back first, since remove_all may fail on a directory that a test has
    // made read-only.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void FixtureDirectory::write(const std::string& name, std::string_view bytes) const
{
    std::ofstream file(path_ / name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write fixture file " + name);
}

std::string FixtureDirectory::read(const std::string& name) const
{
    std::ifstream file(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
