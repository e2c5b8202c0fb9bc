/*
 * Reads and writes size-limited JSON object files and answers the two settings commands from them.
 * A read passes the file's bytes to parse_settings, which accepts only a JSON object; a write
 * checks the value, sets a damaged old file aside and then replaces the file through
 * write_file_safely. Nothing is cached between calls, so each command goes to the disk again.
 */
#include "settings_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "app_paths.h"
#include "codec.h"
#include "dispatcher.h"
#include "safe_write.h"
#include "application.h"

namespace tarvo_slidora {

namespace {

constexpr const char* kNotAnObject = "Expected a JSON object for settings.";

// The parser's own sentence without the library's bracketed error code.
std::string parser_text(const std::exception& failure) {
  std::string text = failure.what();
  if (!text.empty() && text.front() == '[') {
    if (const auto end = text.find("] "); end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

}  // namespace

SettingsRead read_settings(const std::string& path) {
  SettingsRead result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file leaves both object and error empty, so ok() holds and preferences_read
    // answers null. Other failures leave `damaged` false, so write_settings makes no copy for
    // them.
    if (errno != ENOENT) result.error = system_text(errno);
    return result;
  }
  // One byte past the limit: 262145 bytes read are enough for parse_settings to refuse the file,
  // with the rest left unread.
  std::string bytes(kSettingsLimit + 1, '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.error = system_text(errno);
      ::close(fd);
      return result;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes.resize(filled);
  return parse_settings(bytes);
}

SettingsRead parse_settings(std::string_view bytes) {
  SettingsRead result;
  // Set before the checks so that each early return reports damage; only a parsed object clears
  // it.
  result.damaged = true;
  if (bytes.size() > kSettingsLimit) {
    result.error = "The settings file is too large.";
    return result;
  }
  // The parser would skip a byte-order mark; these files are refused with one.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    result.error = "parse error at line 1, column 1: syntax error while parsing value - unexpected byte-order mark";
    return result;
  }
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::exception& failure) {  // a number out of range is not a parse_error
    result.error = parser_text(failure);
    return result;
  }
  if (!value.is_object()) {
    result.error = kNotAnObject;
    return result;
  }
  result.damaged = false;
  result.object = std::move(value);
  return result;
}

void keep_corrupt_copy(const std::string& path) {
  ::unlink((path + ".corrupt").c_str());
  // A hard link leaves `path` in place, and the later move gives that name a new file while the
  // copy keeps the old bytes. After the fallback rename, `path` is absent until the new file is
  // placed.
  if (::link(path.c_str(), (path + ".corrupt").c_str()) != 0) {
    ::rename(path.c_str(), (path + ".corrupt").c_str());
  }
}

Status write_settings(const std::string& path, const nlohmann::json& value) {
  if (!value.is_object()) return Error{kNotAnObject};
  // Objects keep their members in byte order of the names, as the written form requires.
  const std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  // The same limit as in parse_settings, so text written here is not refused for its size when
  // read back.
  if (text.size() > kSettingsLimit) return Error{"The settings are too large."};
  const auto folder = parent_folder(path);
  if (!folder) return Error{"Missing settings directory."};
  if (auto made = create_folders(*folder, 0700); !made) return made;
  if (const SettingsRead current = read_settings(path); current.damaged) keep_corrupt_copy(path);
  return write_file_safely(path, text, WriteOptions{Replace::Existing, 0600});
}

std::string settings_path(const std::string& identifier) { return app_data_folder(identifier) + "/settings.json"; }

Result<nlohmann::json> preferences_read(CommandContext& context) {
  const SettingsRead read = read_settings(settings_path(context.app.config.identifier));
  if (!read.ok()) return Error{read.error};
  return read.object ? *read.object : nlohmann::json(nullptr);
}

Result<nlohmann::json> preferences_write(CommandContext& context) {
  auto written = write_settings(settings_path(context.app.config.identifier), context.args.json("settings"));
  if (!written) return Error{written.error()};
  return nlohmann::json(nullptr);
}

}  // namespace tarvo_slidora
