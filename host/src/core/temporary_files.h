// Files the host keeps for recordings. Camera and microphone recordings of students are private, so
// each file is created readable by its owner only, inside one owner-only folder that belongs to this
// process, and is deleted as soon as the record that holds it lets go of it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

namespace tarvo_slidora {

class OwnedTempFile {
 public:
  // A new, empty, uniquely named file in this process's temporary folder, or the system's text.
  static Result<OwnedTempFile> create();

  OwnedTempFile(OwnedTempFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  OwnedTempFile& operator=(OwnedTempFile&& other) noexcept;
  OwnedTempFile(const OwnedTempFile&) = delete;
  OwnedTempFile& operator=(const OwnedTempFile&) = delete;
  ~OwnedTempFile() { remove(); }

  const std::string& path() const { return path_; }
  Result<std::uint64_t> size() const;
  // Writes `bytes` after the current end; bytes already written stay when a later write fails.
  Status append(std::string_view bytes) const;
  // Up to `length` bytes from `offset`; fewer at the end of the file, none beyond it.
  Result<std::string> read(std::uint64_t offset, std::uint64_t length) const;
  Result<std::string> read_all() const;

 private:
  explicit OwnedTempFile(std::string path) : path_(std::move(path)) {}
  void remove();

  std::string path_;
};

// TMPDIR, or /tmp.
std::string system_temporary_folder();

// This process's folder under the system temporary folder, made (mode 0700) on first use.
Result<std::string> process_temporary_folder();

// Deletes this process's folder with everything still in it; the program calls it when it ends
// normally. Files created afterwards go into a new folder.
void remove_process_temporary_folder();

// Deletes the folders that processes no longer running left in `parent`. A folder whose process
// still runs, one that belongs to another user, and anything not named as ours stay.
void sweep_stale_temporary_folders(const std::string& parent);

// The name prefix of a process folder for the process `pid` that started at `start_ticks`.
std::string process_folder_prefix(pid_t pid, std::uint64_t start_ticks);

// When the process started, in clock ticks after boot; 0 when no such process runs.
std::uint64_t process_start_ticks(pid_t pid);

}  // namespace tarvo_slidora
