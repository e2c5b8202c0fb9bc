/*
 * Keeps two tables in the editor state: file tokens with their path and digest, and the project
 * folder of each window. A token has to be registered before it can be resolved or given a new
 * digest. Where access to the table fails, the token calls answer an error, while the folder calls
 * let it pass, since a save dialog can start without a folder.
 */
#include "file_sessions.h"

#include <sys/stat.h>

#include "safe_write.h"

namespace tarvo_slidora {

Result<std::string> register_file_session(EditorState& editor, const std::string& path, std::optional<Sha256> digest) {
  // Each call makes a fresh token, so one path registered twice has two sessions with separate
  // digests.
  const std::string token = random_uuid();
  auto stored = editor.file_sessions.with([&](std::map<std::string, FileSession>& sessions) {
    sessions[token] = FileSession{path, digest};
    return Unit{};
  });
  if (!stored) return Error{stored.error()};
  return token;
}

Result<FileSession> resolve_save_token(EditorState& editor, const std::string& token) {
  auto found = editor.file_sessions.with([&](std::map<std::string, FileSession>& sessions) -> std::optional<FileSession> {
    const auto entry = sessions.find(token);
    if (entry == sessions.end()) return std::nullopt;
    // The caller gets a copy: a digest stored later does not show in it.
    return entry->second;
  });
  if (!found) return Error{found.error()};
  if (!found.value()) return Error{kUnknownToken};
  return *found.value();
}

Status store_session_digest(EditorState& editor, const std::string& token, const Sha256& digest) {
  auto stored = editor.file_sessions.with([&](std::map<std::string, FileSession>& sessions) {
    const auto entry = sessions.find(token);
    // An unknown token is refused here, not added, since there would be no path to go with the
    // digest.
    if (entry == sessions.end()) return false;
    entry->second.digest = digest;
    return true;
  });
  if (!stored) return Error{stored.error()};
  if (!stored.value()) return Error{"The save destination is unavailable."};
  return ok_status();
}

void remember_project_folder(EditorState& editor, const std::string& window, const std::string& project_path) {
  const auto folder = parent_folder(project_path);
  // A path without a parent leaves the window's earlier folder in place.
  if (!folder) return;
  (void)editor.project_folders.with([&](std::map<std::string, std::string>& folders) {
    folders[window] = *folder;
    return Unit{};
  });
}

std::optional<std::string> project_folder(EditorState& editor, const std::string& window) {
  auto found = editor.project_folders.with([&](std::map<std::string, std::string>& folders) -> std::optional<std::string> {
    const auto entry = folders.find(window);
    if (entry == folders.end()) return std::nullopt;
    return entry->second;
  });
  if (!found || !found.value()) return std::nullopt;
  // A stick taken out since leaves a name of no folder.
  struct stat info {};
  // The entry itself stays, so the folder is offered again once the stick is back.
  if (::stat(found.value()->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return found.value();
}

}  // namespace tarvo_slidora
