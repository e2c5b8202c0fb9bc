// The bounded JSON files of the host's data folder ("settings.json", "recent-documents.json"):
// a size-limited strict read and a change-safe write, and the two settings commands.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "result.h"

namespace tarvo_slidora {

struct CommandContext;

inline constexpr std::size_t kSettingsLimit = 262144;

struct SettingsRead {
  std::optional<nlohmann::json> object;  // none: there is no file
  bool damaged = false;                  // with an error: the file exists but its content is unusable
  std::string error;                     // empty when the read succeeded
  bool ok() const { return error.empty(); }
};

SettingsRead read_settings(const std::string& path);
// The checks of read_settings on bytes already read (at most the limit plus one byte).
SettingsRead parse_settings(std::string_view bytes);
// Replaces the file whole; a damaged file found there is kept beside it with ".corrupt" appended.
Status write_settings(const std::string& path, const nlohmann::json& value);
// Keeps the file's current content beside it, with ".corrupt" appended, before it is replaced.
void keep_corrupt_copy(const std::string& path);

std::string settings_path(const std::string& identifier);

Result<nlohmann::json> preferences_read(CommandContext& context);
Result<nlohmann::json> preferences_write(CommandContext& context);

}  // namespace tarvo_slidora
