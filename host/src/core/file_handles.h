// Open files the host holds: a descriptor that is closed when dropped, and a whole file's bytes
// mapped read-only, so large files are hashed and checked without being copied into memory first.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "result.h"

namespace tarvo_slidora {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd();
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Hands the descriptor over; nothing is closed when this is dropped.
  int release() { return std::exchange(fd_, -1); }
  // A second descriptor of the same open file, or an empty one when the system refuses.
  UniqueFd duplicate() const;

 private:
  int fd_ = -1;
};

class MappedFile {
 public:
  // The first `size` bytes of the open file `fd`.
  static Result<MappedFile> map(int fd, std::uint64_t size);
  MappedFile(MappedFile&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  MappedFile& operator=(MappedFile&&) = delete;
  ~MappedFile();
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  MappedFile(void* data, std::size_t size) : data_(data), size_(size) {}
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

// The length of the open file, or the system's text.
Result<std::uint64_t> file_size(int fd);

// Reads `size` bytes from the start of the open file into a string.
Result<std::string> read_whole(int fd, std::uint64_t size);

// Copies the open file `from`, from where it stands, to `to` inside the kernel, stopping after
// `limit` bytes; answers how many were copied.
Result<std::uint64_t> copy_file(int to, int from, std::uint64_t limit);

// Writes all of `bytes` at the file's current offset.
Status write_all(int fd, std::string_view bytes);

}  // namespace tarvo_slidora
