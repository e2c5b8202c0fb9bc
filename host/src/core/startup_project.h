// Choosing the project named on the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvo_slidora {

// True when the last component's extension is "tslid" in any ASCII letter case. A name that is only
// ".tslid" has no extension.
bool is_project_path(const std::string& path);

// The first argument after the program's own path that is a project path naming an existing regular
// file (links followed). The path is kept exactly as given.
std::optional<std::string> choose_startup_project(const std::vector<std::string>& arguments);

}  // namespace tarvo_slidora
