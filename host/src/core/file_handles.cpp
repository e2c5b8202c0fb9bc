/*
 * Gives descriptors and mappings an owner that releases them once, and adds whole-file helpers
 * that borrow a plain descriptor and leave closing it to the caller. Failed system calls come back
 * as the system's text, except in `duplicate`, which answers an empty handle; the loops repeat a
 * call that a signal interrupted. `read_whole` reads by absolute offset, while `copy_file` and
 * `write_all` carry on from the file's current position and move it.
 */
#include "file_handles.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "codec.h"

namespace tarvo_slidora {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this check a self-move would close the descriptor and keep its number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

// Both descriptors share one file offset, so writing through one moves the other.
UniqueFd UniqueFd::duplicate() const { return UniqueFd(fd_ >= 0 ? ::fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1); }

Result<MappedFile> MappedFile::map(int fd, std::uint64_t size) {
  // An empty file cannot be mapped; it has no bytes to show either.
  if (size == 0) return MappedFile(nullptr, 0);
  // Mapped in whole at once: a fault for every page of a large file costs far more than the reading.
  void* data = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
  if (data == MAP_FAILED) return Error{system_text(errno)};
  // The mapping stays valid after `fd` is closed.
  return MappedFile(data, static_cast<std::size_t>(size));
}

MappedFile::~MappedFile() {
  if (data_) ::munmap(data_, size_);
}

Result<std::uint64_t> file_size(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Error{system_text(errno)};
  return static_cast<std::uint64_t>(info.st_size);
}

Result<std::string> read_whole(int fd, std::uint64_t size) {
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error{system_text(errno)};
    // Reached when the file is shorter than `size`, for instance because it shrank after being
    // measured.
    if (got == 0) return Error{"The file ended before all of its bytes were read."};
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

Result<std::uint64_t> copy_file(int to, int from, std::uint64_t limit) {
  std::uint64_t copied = 0;
  while (copied < limit) {
    const ssize_t moved = ::sendfile(to, from, nullptr, static_cast<std::size_t>(std::min<std::uint64_t>(limit - copied, 1 << 30)));
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) return Error{system_text(errno)};
    // The source ended before `limit`: this is no error, so a caller that needs every byte must
    // compare the answer.
    if (moved == 0) break;
    copied += static_cast<std::uint64_t>(moved);
  }
  return copied;
}

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Error{system_text(errno)};
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return ok_status();
}

}  // namespace tarvo_slidora
