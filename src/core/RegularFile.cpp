/*
 * Opens the file, checks its kind and size on the open descriptor, then reads to the end while
 * holding to the limit. Failures come back as text.
 */
#include "core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Rounds down: 1536 bytes gives "1 KiB".
std::string sizeText(std::size_t bytes) {
  if (bytes >= 1024 * 1024) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  return std::to_string(bytes / 1024) + " KiB";
}

}  // namespace

std::string RegularFile::read(const std::filesystem::path& path, std::size_t maxBytes, std::string& out) {
  // Non-blocking, so opening a pipe with no writer returns at once; fstat then refuses it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  std::string error;
  // Asking the descriptor rather than the path checks the very file that will be read, even if the
  // path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = "it is larger than " + sizeText(maxBytes);
  }
  // A refusal up to here leaves out untouched; a failure during the read empties it.
  if (!error.empty()) {
    ::close(fd);
    return error;
  }
  out.clear();
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      break;
    }
    if (got == 0) break;
    // Tested before the append, so out never holds more than maxBytes.
    if (out.size() + static_cast<std::size_t>(got) > maxBytes) {  // it grew while being read
      error = "it is larger than " + sizeText(maxBytes);
      break;
    }
    out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (!error.empty()) out.clear();
  return error;
}
