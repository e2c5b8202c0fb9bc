/*
 * Keeps the list of recent project paths as JSON in the app data folder. Recording turns a save
 * token into a path and then, under the recent-list lock, reads the file, puts the path in front
 * and writes the whole list back, so that two records cannot lose one another's entry. Listing
 * reads the same file without that lock. Both check the file's shape through paths_of, but a wrong
 * shape is an error to the lister and a fresh start to the recorder.
 */
#include "recent_projects.h"

#include "app_paths.h"
#include "application.h"
#include "codec.h"
#include "command_args.h"
#include "dispatcher.h"
#include "file_sessions.h"
#include "settings_file.h"

namespace tarvo_slidora {

namespace {

constexpr const char* kInvalidUtf8Path = "path contains invalid UTF-8 characters";

// The list held by a read file, or the type-mismatch text.
Result<std::vector<std::string>> paths_of(const nlohmann::json& object) {
  if (!object.contains("paths")) return Error{"missing field `paths`"};
  const auto& paths = object.at("paths");
  if (!paths.is_array()) return Error{"invalid type: " + describe_json_value(paths) + ", expected a sequence"};
  std::vector<std::string> list;
  for (const auto& element : paths) {
    if (!element.is_string()) return Error{"invalid type: " + describe_json_value(element) + ", expected a string"};
    // Entries past the limit are dropped, yet the loop goes on: a number in twelfth place still
    // fails the whole list.
    if (list.size() < kRecentLimit) list.push_back(element.get<std::string>());
  }
  return list;
}

// Purely textual: empty and "." parts vanish, ".." stays and no link is resolved. "/a//b/./c/"
// gives "/", "a", "b", "c".
std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> parts;
  // The root is a part of its own, so that "/a" and "a" stay different paths.
  if (!path.empty() && path.front() == '/') parts.emplace_back("/");
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

}  // namespace

std::string recent_documents_path(const std::string& identifier) {
  return app_data_folder(identifier) + "/recent-documents.json";
}

bool same_path(const std::string& a, const std::string& b) { return components(a) == components(b); }

Result<std::vector<std::string>> read_recent_projects(const std::string& file) {
  const SettingsRead read = read_settings(file);
  if (!read.ok()) return Error{read.error};
  if (!read.object) return std::vector<std::string>{};
  return paths_of(*read.object);
}

Result<nlohmann::json> record_recent_project(CommandContext& context) {
  auto session = resolve_save_token(context.app.states.editor, context.args.text("token"));
  if (!session) return Error{session.error()};
  const std::string path = session.value().path;
  if (!is_valid_utf8(path)) return Error{kInvalidUtf8Path};
  auto recorded = context.app.states.editor.recent_list_lock.with([&](Unit&) -> Status {
    const std::string file = recent_documents_path(context.app.config.identifier);
    const SettingsRead read = read_settings(file);
    std::vector<std::string> list;
    // A file that could not be read but is not damaged may still hold a good list, so nothing is
    // written over it.
    if (!read.ok() && !read.damaged) return Error{read.error};
    if (read.ok() && read.object) {
      auto paths = paths_of(*read.object);
      // A list that cannot be read is replaced (a copy stays beside it), so that one damaged file
      // does not keep every later record from working.
      if (paths) list = std::move(paths.value());
      else keep_corrupt_copy(file);
    }
    // The old entry goes before the new one is put in front, so reopening a project moves it
    // instead of listing it twice. With ten other entries the list grows to eleven and the oldest
    // is cut.
    std::erase_if(list, [&](const std::string& entry) { return same_path(entry, path); });
    list.insert(list.begin(), path);
    if (list.size() > kRecentLimit) list.resize(kRecentLimit);
    return write_settings(file, nlohmann::json{{"paths", list}});
  });
  // The outer result tells whether the lock could be used, the inner one whether the read and
  // write under it worked.
  if (!recorded) return Error{recorded.error()};
  if (!recorded.value()) return Error{recorded.value().error()};
  return nlohmann::json(nullptr);
}

Result<nlohmann::json> list_recent_projects(CommandContext& context) {
  auto list = read_recent_projects(recent_documents_path(context.app.config.identifier));
  if (!list) return Error{list.error()};
  for (const auto& path : list.value()) {
    if (!is_valid_utf8(path)) return Error{kInvalidUtf8Path};
  }
  return nlohmann::json(list.value());
}

}  // namespace tarvo_slidora
