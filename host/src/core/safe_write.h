// Change-safe writing: new bytes go to a uniquely named temporary file in the destination's own
// folder, are flushed to the disk and only then moved over the destination, so a reader sees the old
// file or the new one and never half of either.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "codec.h"
#include "file_handles.h"
#include "result.h"

namespace tarvo_slidora {

enum class Replace { Existing, Never };

struct WriteOptions {
  Replace replace = Replace::Existing;
  // Mode of a new file; an existing destination keeps its own. None: what the user's umask allows.
  std::optional<mode_t> new_file_mode{};
  // Set to true when the failure came from the final move (the temporary file was complete).
  bool* failed_at_move = nullptr;
  // Set to the SHA-256 of the bytes, computed while they are written.
  Sha256* digest = nullptr;
};

// A temporary file in a destination's own folder that becomes the destination once it is complete.
// It stays open, and so locked, until then, so no cleaner takes it for a leftover; dropped before it
// is placed, it is removed.
class StagedFile {
 public:
  static Result<StagedFile> create(const std::string& folder);
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  ~StagedFile();
  int fd() const { return fd_.get(); }
  const std::string& folder() const { return folder_; }
  // The file opened anew for reading, showing what another process wrote into it.
  Result<UniqueFd> reopen() const;
  // Flushes the bytes to the disk, moves the file over `destination` (taking the mode of a file
  // already there) and flushes the folder.
  Status place(const std::string& destination, const WriteOptions& options);

 private:
  StagedFile(std::string folder, std::string path, UniqueFd fd) : folder_(std::move(folder)), path_(std::move(path)), fd_(std::move(fd)) {}
  void remove();
  std::string folder_;
  std::string path_;  // empty once placed
  UniqueFd fd_;
};

// Writes `bytes` to `destination` through a temporary file in the same folder. With Replace::Never a
// file that appeared at the destination makes the move fail with the system's text. Failures leave
// the destination untouched and remove the temporary file.
Status write_file_safely(const std::string& destination, std::string_view bytes, WriteOptions options = {});

// Gives the open file `fd` the further name `destination`, replacing a file there, through a
// temporary name in the same folder. Answers false, having changed nothing, where the file system or
// its rules allow no hard link.
Result<bool> link_safely(int fd, const std::string& destination);

// Removes what interrupted writes left in `folder`: files of the temporary name pattern that are
// regular, ours and not held by a write in progress, whatever their bytes.
void remove_leftover_temporaries(const std::string& folder);

// The folder part of a path, or none when the path has no parent folder.
std::optional<std::string> parent_folder(const std::string& path);

// Creates the folder and every missing folder above it, each with `mode`.
Status create_folders(const std::string& folder, mode_t mode = 0755);

// Absolute path with every link and relative part resolved, or the system's text.
Result<std::string> canonical_path(const std::string& path);

}  // namespace tarvo_slidora
