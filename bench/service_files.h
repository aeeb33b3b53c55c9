#pragma once

#include <cstdint>
#include <filesystem>

// Writes a made-up service directory of the given size: MEMBERS with members
// member records, MENUS, MULTIPLE.1 to MULTIPLE.5 and a registration log
// "realname" with registrations new-caller records among other lines.  The
// same sizes always give the same bytes.
void write_service_files(const std::filesystem::path& directory, std::uint64_t members,
                         std::uint64_t registrations);
