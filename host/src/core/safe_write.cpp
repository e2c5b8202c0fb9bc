#include "safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "codec.h"

namespace tarvo_slidora {

namespace {

constexpr char kNameSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kTemporaryPrefix = ".tmp";
constexpr std::size_t kTemporarySymbols = 6;

bool temporary_name(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporarySymbols || name.rfind(kTemporaryPrefix, 0) != 0) return false;
  for (const char c : name.substr(kTemporaryPrefix.size())) {
    if (std::string_view(kNameSymbols).find(c) == std::string_view::npos) return false;
  }
  return true;
}

// Removes the file when it is a leftover: ours, regular and held by no write in progress (a write
// keeps its temporary file locked until the file is in place, and a new link keeps the file it names
// locked until the link has its final name). Its bytes say nothing: a write may fill its file in any
// order, so one stopped half way can start with zeros. A name of a file with further names goes too:
// it is the temporary link of a stopped backup, and the file stays under its other names.
// The lock is held until the name is gone, so a write that has just created the file either fails
// to lock it or finds its name gone, and starts over with another (see StagedFile::create).
void remove_if_leftover(int folder_fd, const char* name) {
  const int fd = ::openat(folder_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    ::unlinkat(folder_fd, name, 0);
  }
  ::close(fd);
}

// Whether the open file is still the one the path names.
bool still_named(int fd, const std::string& path) {
  struct stat open_file {};
  struct stat named {};
  return ::fstat(fd, &open_file) == 0 && ::lstat(path.c_str(), &named) == 0 && open_file.st_dev == named.st_dev &&
         open_file.st_ino == named.st_ino;
}

// A lock on the open file through a description of its own, so the caller's description (and any
// lock it holds) is left as it was. None where the file cannot be opened again or another holds it:
// then a cleaner cannot lock it either.
UniqueFd lock_of(int fd) {
  UniqueFd own(::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!own || ::flock(own.get(), LOCK_EX | LOCK_NB) != 0) return UniqueFd();
  return own;
}

Error system_error(int error_number = errno) { return Error{system_text(error_number)}; }

// umask() cannot be read without changing it, which would race with other threads.
mode_t default_file_mode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(0666 & ~std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  return 0644;
}

// A fresh name of the temporary pattern in `folder`, handed to `make` until it does not fail with
// EEXIST; answers the path `make` accepted.
template <typename Make>
Result<std::string> fresh_temporary(const std::string& folder, Make make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kTemporarySymbols];
    if (!random_bytes(random, sizeof random)) return Error{"the random source failed"};
    std::string name(kTemporaryPrefix);
    for (const unsigned char value : random) name += kNameSymbols[value % (sizeof kNameSymbols - 1)];
    const std::string path = folder + "/" + name;
    if (make(path)) return path;
    if (errno != EEXIST) return system_error();
  }
  return system_error(EEXIST);
}

// Bytes go to the disk a few megabytes at a time, each hashed just before it is written while it is
// still in the cache.
Status write_hashing(int fd, std::string_view bytes, Sha256* digest) {
  if (!digest) return write_all(fd, bytes);
  constexpr std::size_t kPiece = 4 << 20;
  Sha256Stream stream;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const auto piece = bytes.substr(at, kPiece);
    stream.add(piece);
    if (auto written = write_all(fd, piece); !written) return written;
  }
  *digest = stream.finish();
  return ok_status();
}

// Errors of a file system that keeps only one name per file, or has no link call at all.
bool links_unsupported(int error_number) {
  return error_number == EPERM || error_number == EOPNOTSUPP || error_number == ENOSYS || error_number == EMLINK;
}

Status move_without_replacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return ok_status();
  if (errno != EINVAL && errno != ENOSYS) return system_error();
  // File systems without the flag: a hard link fails on an existing name just the same.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return ok_status();
  }
  if (!links_unsupported(errno)) return system_error();
  // FAT and exFAT through FUSE, and many network shares, offer neither: the name is looked up and then
  // taken by a plain rename. A file that appears between the two is replaced; closing that window
  // is beyond what such a file system offers.
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) return system_error(EEXIST);
  if (errno != ENOENT) return system_error();
  if (::rename(from.c_str(), to.c_str()) != 0) return system_error();
  return ok_status();
}

void flush_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void remove_leftover_temporaries(const std::string& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  const int folder_fd = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    if (temporary_name(entry->d_name)) remove_if_leftover(folder_fd, entry->d_name);
  }
  ::closedir(listing);
}

std::optional<std::string> parent_folder(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const auto slash = trimmed.find_last_of('/');
  if (slash == std::string::npos) return trimmed.empty() ? std::nullopt : std::optional<std::string>(".");
  if (trimmed == "/") return std::nullopt;
  return slash == 0 ? std::string("/") : trimmed.substr(0, slash);
}

Status create_folders(const std::string& folder, mode_t mode) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? ok_status() : system_error(ENOTDIR);
  if (auto parent = parent_folder(folder); parent && *parent != folder) {
    if (auto made = create_folders(*parent, mode); !made) return made;
  }
  if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) return system_error();
  return ok_status();
}

Result<std::string> canonical_path(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return system_error();
  std::string out(resolved);
  std::free(resolved);
  return out;
}

Result<StagedFile> StagedFile::create(const std::string& folder) {
  int fd = -1;
  auto path = fresh_temporary(folder, [&](const std::string& candidate) {
    fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A cleaner may take the new, still empty file for a leftover before it is locked: then the lock
    // fails, or the name is already gone, and another name is tried.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && still_named(fd, candidate)) return true;
    ::close(fd);
    errno = EEXIST;
    return false;
  });
  if (!path) return Error{path.error()};
  return StagedFile(folder, std::move(path.value()), UniqueFd(fd));
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : folder_(std::move(other.folder_)), path_(std::exchange(other.path_, {})), fd_(std::move(other.fd_)) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    remove();
    folder_ = std::move(other.folder_);
    path_ = std::exchange(other.path_, {});
    fd_ = std::move(other.fd_);
  }
  return *this;
}

StagedFile::~StagedFile() { remove(); }

// Unlinked while still open, so the lock holds until the name is gone.
void StagedFile::remove() {
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
  fd_ = UniqueFd();
}

// A file system in user space promises only that a file opened after another process wrote it shows
// those bytes (FAT through FUSE keeps a stale first page in the writer's open file otherwise).
Result<UniqueFd> StagedFile::reopen() const {
  UniqueFd reading(::open(("/proc/self/fd/" + std::to_string(fd())).c_str(), O_RDONLY | O_CLOEXEC));
  if (!reading) return system_error();
  return reading;
}

Status StagedFile::place(const std::string& destination, const WriteOptions& options) {
  struct stat existing {};
  const mode_t mode = ::stat(destination.c_str(), &existing) == 0 ? (existing.st_mode & 07777)
                                                                  : options.new_file_mode.value_or(default_file_mode());
  // FAT keeps no modes: its files show the mount's, and changing them is not implemented.
  if (::fchmod(fd(), mode) != 0 && errno != ENOSYS && errno != EOPNOTSUPP) return system_error();
  if (::fsync(fd()) != 0) return system_error();
  Status moved = options.replace == Replace::Existing
                     ? (::rename(path_.c_str(), destination.c_str()) == 0 ? ok_status() : Status(system_error()))
                     : move_without_replacing(path_, destination);
  if (!moved) {
    if (options.failed_at_move) *options.failed_at_move = true;
    return moved;
  }
  path_.clear();
  fd_ = UniqueFd();
  flush_folder(folder_);
  return ok_status();
}

Status write_file_safely(const std::string& destination, std::string_view bytes, WriteOptions options) {
  const auto folder = parent_folder(destination);
  if (!folder) return system_error(ENOENT);
  auto staged = StagedFile::create(*folder);
  if (!staged) return Error{staged.error()};
  if (auto written = write_hashing(staged.value().fd(), bytes, options.digest); !written) return written;
  return staged.value().place(destination, options);
}

Result<bool> link_safely(int fd, const std::string& destination) {
  const auto folder = parent_folder(destination);
  if (!folder) return system_error(ENOENT);
  // Renaming a name onto another name of the same file does nothing and keeps both, so a file that
  // already has the name (its last save failed after the backup was made) gets no temporary link.
  if (still_named(fd, destination)) return true;
  // Held while the temporary link exists, so that no cleaner takes the link for a leftover.
  const UniqueFd locked = lock_of(fd);
  // The open file itself is linked, not whatever its old name shows by now.
  const std::string source = "/proc/self/fd/" + std::to_string(fd);
  bool unsupported = false;
  auto linked = fresh_temporary(*folder, [&](const std::string& candidate) {
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    unsupported = links_unsupported(errno) || errno == EXDEV || errno == ENOENT;
    if (unsupported) errno = 0;
    return false;
  });
  if (unsupported) return false;
  if (!linked) return Error{linked.error()};
  if (::rename(linked.value().c_str(), destination.c_str()) != 0) {
    const int error_number = errno;
    ::unlink(linked.value().c_str());
    return system_error(error_number);
  }
  // The destination became another name of the file after the check above: the rename did nothing.
  if (still_named(fd, linked.value())) ::unlink(linked.value().c_str());
  flush_folder(*folder);
  return true;
}

}  // namespace tarvo_slidora
