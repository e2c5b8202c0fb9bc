// The host's built-in calls next to the program's commands (clipboard text and HTML, opening links,
// full screen and maximize, the message box behind alert and confirm), each allowed per window by
// the capabilities of the configuration.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app_config.h"
#include "platform/platform.h"

namespace tarvo_slidora {

struct Application;

inline constexpr std::string_view kFacilityPrefix = "host:";

// True when a capability matching the window grants the call (and, for opening a link, its address).
bool facility_allowed(const AppConfig& config, const std::string& label, const std::string& call, const nlohmann::json& args);

// Every facility call's name.
std::vector<std::string_view> facility_names();

// Answers a "host:" call; false when the name is no facility call.
bool dispatch_facility(Application& app, platform::CommandRequest& request);

}  // namespace tarvo_slidora
