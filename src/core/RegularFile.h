#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

// Reads a file only when it is a regular file (links followed) of at most maxBytes, so a
// pipe, a device or a huge file in its place is refused at once instead of blocking or
// filling memory.
class RegularFile {
 public:
  // Empty on success with the contents in out; else the reason (without the path).
  static std::string read(const std::filesystem::path& path, std::size_t maxBytes, std::string& out);
};
