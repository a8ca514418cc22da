/*
 * Writes samples to a file line by line and later streams them back as the elements of a list.
 * bytes_ is the length of the whole lines: append writes at that offset and moves it on only after
 * a full line, and copyTo reads no further. The first failure fills failure_, after which append
 * returns without writing.
 */
#include "app/script/SampleLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

SampleLog::SampleLog(std::string path) : path_(std::move(path)) {}

SampleLog::~SampleLog() {
  if (fd_ >= 0) ::close(fd_);
}

bool SampleLog::open() {
  if (fd_ >= 0) return true;
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

std::string SampleLog::append(const nlohmann::json& sample) {
  if (failed()) return "";
  // Text from a script or the scene could be cut mid-character; it must never stop the samples.
  const std::string line = sample.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string why;
  if (!open()) {
    why = std::strerror(errno);
  } else {
    std::size_t done = 0;
    while (done < line.size()) {
      // The offset lets a short write go on where it stopped: with 100 bytes kept and 30 of 50
      // written, the next call puts 20 bytes at 130.
      ssize_t n = ::pwrite(fd_, line.data() + done, line.size() - done, static_cast<off_t>(bytes_ + done));
      ++writes_;
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        why = n == 0 ? "nothing was written" : std::strerror(errno);
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  if (why.empty()) {
    bytes_ += line.size();
    ++count_;
    return "";
  }
  // Cut back to the whole lines; where even that fails, copyTo still reads only those.
  if (fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(bytes_)) != 0) why += ", and the partial line stays";
  failure_ = "cannot keep the report's samples in " + path_ + ": " + why + " (" + std::to_string(count_) +
             " kept there; no more are taken)";
  return failure_;
}

std::string SampleLog::copyTo(const std::function<bool(std::string_view)>& put, std::string_view separator) const {
  if (bytes_ == 0) return "";
  char buffer[1 << 16];
  std::uint64_t at = 0;
  while (at < bytes_) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, bytes_ - at));
    ssize_t n = ::pread(fd_, buffer, want, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "cannot read the samples back from " + path_ + ": " + (n == 0 ? "it is shorter than written" : std::strerror(errno));
    // Each line's end becomes the separator, but the last one's, which ends the list.
    std::string_view chunk(buffer, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = chunk.find('\n')) != std::string_view::npos;) {
      // A false from put ends the copy with an empty result, so the caller must remember its own
      // refusal.
      if (!put(chunk.substr(0, nl))) return "";
      // For "a\nb\n" bytes_ is 4: the first newline gives 2, so a separator follows; the second
      // gives 4, so none does.
      const bool last = at + nl + 1 == bytes_;
      if (!last && !put(separator)) return "";
      at += nl + 1;
      chunk.remove_prefix(nl + 1);
    }
    // A line that crosses the buffer's end goes out in pieces, without a separator between them.
    if (!chunk.empty() && !put(chunk)) return "";
    at += chunk.size();
  }
  return "";
}

void SampleLog::remove() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(path_.c_str());
}
