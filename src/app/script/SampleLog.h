#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The samples of --report-every, kept on disk as they are taken: each is appended as one
// line of compact JSON to a file of its own (JSON Lines), so a sample costs the same
// however many came before it and the run's memory stays flat. The report at the end
// copies the lines into its `samples` list. After a kill the file holds every sample but
// the one being written; a write that fails is cut back to the last whole line, said
// once, and nothing more is added.
class SampleLog {
 public:
  explicit SampleLog(std::string path);
  ~SampleLog();
  SampleLog(const SampleLog&) = delete;
  SampleLog& operator=(const SampleLog&) = delete;

  // Where the samples of the report at reportPath go.
  static std::string pathFor(const std::string& reportPath) { return reportPath + ".samples"; }

  // Empty, or (the first time only) why the sample could not be kept.
  std::string append(const nlohmann::json& sample);
  bool failed() const { return !failure_.empty(); }
  std::size_t count() const { return count_; }
  std::uint64_t bytes() const { return bytes_; }   // of the whole lines kept
  std::uint64_t writes() const { return writes_; }  // system calls that wrote
  const std::string& path() const { return path_; }

  // Hands the kept samples to put as the elements of a JSON list, each after the first
  // behind `separator`. Empty, or why they could not be read back.
  std::string copyTo(const std::function<bool(std::string_view)>& put, std::string_view separator) const;
  // The file goes (once the report holding its samples is written).
  void remove();

 private:
  bool open();

  std::string path_;
  int fd_ = -1;
  std::uint64_t bytes_ = 0, writes_ = 0;
  std::size_t count_ = 0;
  std::string failure_;
};
