/*
 * Keeps recording bytes in uniquely named files inside one folder per process. The folder's name
 * carries the process id and start time, which the sweep parses back and compares with /proc, so a
 * reused id is not taken for the owner. The folder's path is shared state behind a mutex and is
 * made on demand. An OwnedTempFile holds only a path: it opens the file anew for each append or
 * read, and unlinks it when destroyed or assigned over.
 */
#include "temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "codec.h"

namespace tarvo_slidora {

namespace {

constexpr const char* kFolderPrefix = "tarvo-slidora-recording-";

// The one folder of this process. Removed at a normal exit of the program (and of the test programs,
// whose statics are destroyed when they end).
struct ProcessFolder {
  std::mutex mutex;
  std::string path;
  ~ProcessFolder() {
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

ProcessFolder& process_folder() {
  static ProcessFolder folder;
  return folder;
}

Result<std::string> make_process_folder() {
  const std::string prefix = process_folder_prefix(getpid(), process_start_ticks(getpid()));
  // mkdtemp replaces the six X's in place, so `pattern` holds the real path afterwards, ending for
  // example in tarvo-slidora-recording-1234-567890-Ab3dEf.
  std::string pattern = system_temporary_folder() + "/" + prefix + "XXXXXX";
  if (!mkdtemp(pattern.data())) return Error{system_text(errno)};
  return pattern;
}

// Parses "<pid>-<ticks>-" after the prefix.
std::optional<std::pair<pid_t, std::uint64_t>> owner_of(std::string_view name) {
  // From tarvo-slidora-recording-1234-567890-Ab3dEf this yields the pair 1234 and 567890.
  if (name.rfind(kFolderPrefix, 0) != 0) return std::nullopt;
  name.remove_prefix(std::string_view(kFolderPrefix).size());
  long long pid = 0;
  std::uint64_t ticks = 0;
  auto parsed = std::from_chars(name.data(), name.data() + name.size(), pid);
  // Reads the byte at parsed.ptr even when the digits run to the end, so `name` must view a
  // null-terminated string, as the sweep's std::string is.
  if (parsed.ec != std::errc() || parsed.ptr == name.data() || pid <= 0 || *parsed.ptr != '-') return std::nullopt;
  const char* rest = parsed.ptr + 1;
  parsed = std::from_chars(rest, name.data() + name.size(), ticks);
  if (parsed.ec != std::errc() || parsed.ptr == rest || parsed.ptr == name.data() + name.size() || *parsed.ptr != '-') {
    return std::nullopt;
  }
  return std::make_pair(static_cast<pid_t>(pid), ticks);
}

// Closes the file on every way out of append and read, including their error returns.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string system_temporary_folder() {
  const char* configured = std::getenv("TMPDIR");
  return configured && *configured ? configured : "/tmp";
}

std::string process_folder_prefix(pid_t pid, std::uint64_t start_ticks) {
  return std::string(kFolderPrefix) + std::to_string(pid) + "-" + std::to_string(start_ticks) + "-";
}

std::uint64_t process_start_ticks(pid_t pid) {
  std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat_file, line)) return 0;
  // The command name in parentheses may hold spaces; the fields after it are plain.
  const auto name_end = line.rfind(')');
  if (name_end == std::string::npos) return 0;
  // The last ')' was searched for because a command name may itself contain one. Twenty fields are
  // read from here, 3 to 22, and `field` is left holding the last.
  std::istringstream fields(line.substr(name_end + 1));
  std::string field;
  // After the name: state is field 3 and the start time field 22.
  for (int index = 3; index <= 22; ++index) {
    if (!(fields >> field)) return 0;
  }
  std::uint64_t ticks = 0;
  const auto parsed = std::from_chars(field.data(), field.data() + field.size(), ticks);
  return parsed.ec == std::errc() ? ticks : 0;
}

Result<std::string> process_temporary_folder() {
  auto& folder = process_folder();
  // Held over both the check and the creation, so two threads asking at once get the same folder.
  std::lock_guard<std::mutex> guard(folder.mutex);
  // lstat does not follow links, so a link found at the path does not count as the folder and a
  // new one is made.
  struct stat info{};
  // Made again if something outside removed it while the program ran.
  if (folder.path.empty() || ::lstat(folder.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    auto made = make_process_folder();
    if (!made) return made;
    folder.path = made.value();
  }
  return folder.path;
}

void remove_process_temporary_folder() {
  auto& folder = process_folder();
  std::lock_guard<std::mutex> guard(folder.mutex);
  if (folder.path.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder.path, ignored);
  // With the path empty, the destructor at exit has nothing to remove and the next request makes a
  // new folder.
  folder.path.clear();
}

void sweep_stale_temporary_folders(const std::string& parent) {
  std::error_code failure;
  std::filesystem::directory_iterator entries(parent, failure);
  if (failure) return;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    const auto owner = owner_of(name);
    if (!owner) continue;
    struct stat info{};
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
    const auto [pid, ticks] = *owner;
    // A process that no longer runs gives 0, and a reused id gives another start time: a folder
    // named for 1234 and 567890 goes when process 1234 now reports 999999. This process's own
    // folder matches and stays.
    if (process_start_ticks(pid) == ticks) continue;
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

Result<OwnedTempFile> OwnedTempFile::create() {
  auto folder = process_temporary_folder();
  if (!folder) return Error{folder.error()};
  std::string pattern = folder.value() + "/take-XXXXXX";
  // mkostemp creates the file under a name not yet in use, readable and writable by its owner
  // only. The descriptor is closed at once because later calls reopen by path.
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return Error{system_text(errno)};
  ::close(fd);
  return OwnedTempFile(std::move(pattern));
}

OwnedTempFile& OwnedTempFile::operator=(OwnedTempFile&& other) noexcept {
  // Without this test, assigning a file to itself would delete it.
  if (this != &other) {
    remove();
    path_ = std::move(other.path_);
    // An empty path means nothing is owned; otherwise the source's destructor would unlink the
    // file just taken over.
    other.path_.clear();
  }
  return *this;
}

void OwnedTempFile::remove() {
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

Result<std::uint64_t> OwnedTempFile::size() const {
  struct stat info{};
  if (::stat(path_.c_str(), &info) != 0) return Error{system_text(errno)};
  return static_cast<std::uint64_t>(info.st_size);
}

Status OwnedTempFile::append(std::string_view bytes) const {
  // There is no O_CREAT, so a file that has been removed gives an error instead of being made
  // again.
  Descriptor file(::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW));
  if (file.get() < 0) return Error{system_text(errno)};
  while (!bytes.empty()) {
    const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Error{system_text(errno)};
    }
    // write may take fewer bytes than offered; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return ok_status();
}

Result<std::string> OwnedTempFile::read(std::uint64_t offset, std::uint64_t length) const {
  Descriptor file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (file.get() < 0) return Error{system_text(errno)};
  // The whole length is allocated before anything is read, so callers should bound it; the string
  // is cut to what was read at the end.
  std::string bytes(length, '\0');
  std::size_t filled = 0;
  while (filled < length) {
    const ssize_t got = ::pread(file.get(), bytes.data() + filled, length - filled, static_cast<off_t>(offset + filled));
    if (got < 0) {
      if (errno == EINTR) continue;
      return Error{system_text(errno)};
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

Result<std::string> OwnedTempFile::read_all() const {
  auto total = size();
  if (!total) return Error{total.error()};
  // The size is fixed before reading, so bytes appended in between are not included.
  return read(0, total.value());
}

}  // namespace tarvo_slidora
