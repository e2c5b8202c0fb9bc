// Where the host keeps its per-user files.
#pragma once

#include <string>

namespace tarvo_slidora {

// $XDG_CONFIG_HOME (else ~/.config) followed by the product identifier.
std::string app_data_folder(const std::string& identifier);

}  // namespace tarvo_slidora
