#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes RGBA pixels, bottom row first as GL reads them, to a PNG. False on failure,
// with the reason in `error`.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string& error);
