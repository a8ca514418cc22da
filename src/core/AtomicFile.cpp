#include "core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

namespace {

// The mode a new file gets from the process's umask (mkstemp makes it private).
mode_t newFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Where the bytes go: the path itself, or the regular file a link points to (written in
// the link's target folder, so the link stays a link). Empty error when it may be written.
std::string resolveTarget(const fs::path& path, fs::path& out) {
  if (path.empty()) return "the file has no name";
  out = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? "" : std::string(std::strerror(errno));
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    out = fs::canonical(path, ec);
    if (ec || ::lstat(out.c_str(), &st) != 0) return "it is a link to nothing";
  }
  if (S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  return "it is not a regular file (a device or a pipe); it was left alone";
}

}  // namespace

std::string AtomicFile::checkTarget(const fs::path& path) {
  fs::path target;
  return resolveTarget(path, target);
}

int AtomicFile::removeLeftovers(const fs::path& path, std::chrono::seconds olderThan) {
  const std::string prefix = "." + path.filename().string() + ".";
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const auto before = fs::file_time_type::clock::now() - olderThan;
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // mkstemp's six characters after the prefix, and only regular files.
    if (name.size() != prefix.size() + 6 || name.rfind(prefix, 0) != 0 || !it->is_regular_file(ec)) continue;
    std::error_code timeError;
    if (fs::last_write_time(it->path(), timeError) < before && !timeError && fs::remove(it->path(), timeError)) ++removed;
  }
  return removed;
}

std::string AtomicFile::write(const fs::path& path, std::string_view bytes, Flush flush) {
  return write(
      path,
      [bytes](const Put& put) {
        put(bytes);  // a failed write gives its own reason
        return std::string();
      },
      flush);
}

std::string AtomicFile::write(const fs::path& asked, const std::function<std::string(const Put& put)>& fill, Flush flush) {
  fs::path path;
  if (std::string why = resolveTarget(asked, path); !why.empty()) return why;
  struct stat old {};
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();

  fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return std::string("cannot make a file in its folder: ") + std::strerror(errno);

  std::string failedWrite;
  std::string why = fill([fd, &failedWrite](std::string_view piece) {
    if (failedWrite.empty() && !writeAll(fd, piece)) failedWrite = std::strerror(errno);
    return failedWrite.empty();
  });
  if (!failedWrite.empty()) why = failedWrite;  // the write's own reason, whatever fill made of it
  if (why.empty() && ::fchmod(fd, mode) != 0) why = std::strerror(errno);
  if (why.empty() && flush == Flush::ToDisk && ::fsync(fd) != 0) why = std::strerror(errno);
  if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
  // Checked again just before the rename: something else may have appeared meanwhile.
  if (why.empty()) {
    fs::path again;
    if (std::string late = resolveTarget(path, again); !late.empty()) {
      ::unlink(temporary.c_str());
      return late;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) why = std::strerror(errno);
  }
  if (!why.empty()) {
    ::unlink(temporary.c_str());
    return why;
  }
  return "";
}
