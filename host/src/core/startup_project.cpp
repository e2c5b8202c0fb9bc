/*
 * Picks the project to open from the command line: arguments are tried in order, first by the
 * spelling of their extension and then by a look at the file system, and the first that passes
 * both is returned.
 */
#include "startup_project.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace tarvo_slidora {

namespace {

bool is_valid_utf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // A length of 0 marks a byte that cannot start a sequence; the second test keeps the loop
    // below from reading past the end when a sequence is cut short.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

bool is_existing_regular_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool is_project_path(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string extension = name.substr(dot + 1);
  if (!is_valid_utf8(extension) || extension.size() != 5) return false;
  std::string lower(extension);
  // Taking the byte as unsigned char keeps std::tolower defined for values of 0x80 and above.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "tslid";
}

std::optional<std::string> choose_startup_project(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (is_project_path(arguments[i]) && is_existing_regular_file(arguments[i])) return arguments[i];
  }
  return std::nullopt;
}

}  // namespace tarvo_slidora
