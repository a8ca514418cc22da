/*
 * Encodes a bottom-up RGBA buffer to PNG in memory, then passes the finished bytes to AtomicFile,
 * so a failed encode never touches the target path.
 */
#include "platform/render/Screenshot.h"

#include <stb_image_write.h>

#include "core/AtomicFile.h"

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    error = "no picture to write";
    return false;
  }
  // PNG stores the top row first. This stb setting is global and stays on for later writes.
  stbi_flip_vertically_on_write(1);
  std::string png;
  auto append = [](void* to, void* data, int size) { static_cast<std::string*>(to)->append(static_cast<char*>(data), size); };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    error = "could not encode the picture";
    return false;
  }
  if (std::string why = AtomicFile::write(path, png); !why.empty()) {
    error = "cannot write " + path + ": " + why;
    return false;
  }
  return true;
}
