// Opening and saving the user's files for pages: the bounded reader, the project open routine shared
// by the three open commands, the save dialog's destination rules and the change-checked write.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "codec.h"
#include "result.h"
#include "states.h"

namespace tarvo_slidora {

struct CommandContext;

inline constexpr std::uint64_t kReadLimit = 268435456;
inline constexpr const char* kProjectTooLarge = "This build supports projects up to 256 MB.";

// The whole file, never reading more than the limit plus one byte; its digest too when asked for.
Result<std::string> read_file_limited(const std::string& path, Sha256* digest = nullptr);
// {path, token, packageBase64} for a project archive at `path`; with `bytes_for_window`, the bytes
// wait under a token for that window's page instead, and the answer carries `packageToken`.
Result<nlohmann::json> open_project_target(EditorState& editor, const std::string& path,
                                           const std::optional<std::string>& bytes_for_window = std::nullopt);

// Where the save of the project at `path` keeps the file it replaces: "<name>.bak" beside it. Where
// that name would pass 255 bytes, the longest a folder takes, it is the name's start (never cut inside
// a character), "~", the first eight hexadecimal digits of the whole name's SHA-256, the name's
// extension and ".bak": at most 255 bytes, the same for every save of the project, and apart from the backup
// of any other name.
std::string backup_path(const std::string& path);

// The file name the save dialog proposes for a page's title.
std::string default_save_name(const std::string& title, const std::string& extension);
// {token, path, format} for the path chosen in the save dialog for a save kind's extension.
Result<nlohmann::json> settle_save_target(EditorState& editor, const std::string& extension, const std::string& chosen);

Result<nlohmann::json> pick_project(CommandContext& context);
Result<nlohmann::json> open_recent_project(CommandContext& context);
Result<nlohmann::json> launch_project(CommandContext& context);
Result<nlohmann::json> pick_save(CommandContext& context);
Result<nlohmann::json> write_project(CommandContext& context);

}  // namespace tarvo_slidora
