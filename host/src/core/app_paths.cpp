/*
 * Builds the per-user folder's path as text, without creating the folder; an XDG_CONFIG_HOME that
 * is not absolute is ignored.
 */
#include "app_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace tarvo_slidora {

std::string app_data_folder(const std::string& identifier) {
  if (const char* config_home = std::getenv("XDG_CONFIG_HOME"); config_home && *config_home == '/') {
    return std::string(config_home) + "/" + identifier;
  }
  const char* home = std::getenv("HOME");
  // An unset or empty HOME falls back to the user's passwd entry.
  if (!home || !*home) {
    const passwd* entry = getpwuid(getuid());
    home = entry ? entry->pw_dir : "/tmp";
  }
  return std::string(home) + "/.config/" + identifier;
}

}  // namespace tarvo_slidora
