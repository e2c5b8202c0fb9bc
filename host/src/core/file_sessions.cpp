#include "file_sessions.h"

namespace tarvo_slidora {

Result<std::string> register_file_session(EditorState& editor, const std::string& path, std::optional<Sha256> digest) {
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
    return entry->second;
  });
  if (!found) return Error{found.error()};
  if (!found.value()) return Error{kUnknownToken};
  return *found.value();
}

Status store_session_digest(EditorState& editor, const std::string& token, const Sha256& digest) {
  auto stored = editor.file_sessions.with([&](std::map<std::string, FileSession>& sessions) {
    const auto entry = sessions.find(token);
    if (entry == sessions.end()) return false;
    entry->second.digest = digest;
    return true;
  });
  if (!stored) return Error{stored.error()};
  if (!stored.value()) return Error{"The save destination is unavailable."};
  return ok_status();
}

}  // namespace tarvo_slidora
