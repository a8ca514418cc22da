#pragma once
#include <chrono>
#include <functional>
#include <filesystem>
#include <string>
#include <string_view>

// Writes a whole file so that a reader, a kill or a full disk never sees half of it: the
// bytes go to a temporary of a unique name in the same folder, every write, the flush to
// disk and the close are checked, and only then is it renamed over the path. Nothing is
// ever renamed over something that is not a regular file (a device, a pipe, a folder, a
// link), and on any failure the temporary is removed and the old file stays as it was.
class AtomicFile {
 public:
  // Empty when path may be written (it is missing, a regular file or a link to one); else
  // why not ("it is a folder", ...), for the caller to put after the path.
  static std::string checkTarget(const std::filesystem::path& path);
  // Empty on success; else the reason, like checkTarget's. A file that is rewritten often
  // and stands for a moment only (a report while its run goes on) may skip the flush to
  // disk: a reader still never sees half of it, but a power cut may leave the one before.
  enum class Flush { ToDisk, Skip };
  static std::string write(const std::filesystem::path& path, std::string_view bytes, Flush flush = Flush::ToDisk);
  // The same, for a file too big to build in memory first: fill hands its pieces in order
  // to put, which says false when a write failed, and returns empty or why it gave up.
  using Put = std::function<bool(std::string_view piece)>;
  static std::string write(const std::filesystem::path& path, const std::function<std::string(const Put& put)>& fill,
                           Flush flush = Flush::ToDisk);
  // Removes the temporaries that writes of path cut short by a kill or a crash left beside
  // it, once they are older than olderThan (no write takes that long, so a write under way
  // in another process keeps its own). How many went.
  static int removeLeftovers(const std::filesystem::path& path, std::chrono::seconds olderThan);
};
