// The list of recently opened or saved projects in "recent-documents.json": at most ten paths, most
// recent first.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "result.h"

namespace tarvo_slidora {

struct CommandContext;

inline constexpr std::size_t kRecentLimit = 10;

std::string recent_documents_path(const std::string& identifier);
Result<std::vector<std::string>> read_recent_projects(const std::string& file);
// Equal as paths: the same components in the same order, each compared exactly.
bool same_path(const std::string& a, const std::string& b);

Result<nlohmann::json> record_recent_project(CommandContext& context);
Result<nlohmann::json> list_recent_projects(CommandContext& context);

}  // namespace tarvo_slidora
