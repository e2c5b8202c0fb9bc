// File tokens: the only way a page names a file the host may write. Each token maps to a path and
// the digest of the bytes the host last read or wrote there.
#pragma once

#include <optional>
#include <string>

#include "codec.h"
#include "result.h"
#include "states.h"

namespace tarvo_slidora {

inline constexpr const char* kUnknownToken = "Choose a project in the file dialog first.";

Result<std::string> register_file_session(EditorState& editor, const std::string& path, std::optional<Sha256> digest);
Result<FileSession> resolve_save_token(EditorState& editor, const std::string& token);
Status store_session_digest(EditorState& editor, const std::string& token, const Sha256& digest);

// A window's project folder: where its save dialogs start, so an export lands beside the project
// (on the stick it came from). Kept from each project the window opens or saves.
void remember_project_folder(EditorState& editor, const std::string& window, const std::string& project_path);
// The folder of the project the window last opened or saved, while it is still a folder.
std::optional<std::string> project_folder(EditorState& editor, const std::string& window);

}  // namespace tarvo_slidora
