// libFuzzer target: reading the recent projects list from arbitrary file contents. A list that reads
// holds at most the limit of paths, each equal to itself as a path.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/recent_projects.h"

namespace {

const std::string& list_file() {
  static const std::string path = [] {
    char folder[] = "/tmp/tarvo-fuzz-recent-XXXXXX";
    if (!::mkdtemp(folder)) __builtin_trap();
    return std::string(folder) + "/recent-documents.json";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(list_file(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const auto list = tarvo_slidora::read_recent_projects(list_file());
  if (!list) return 0;
  if (list.value().size() > tarvo_slidora::kRecentLimit) __builtin_trap();
  for (const auto& path : list.value()) {
    if (!tarvo_slidora::same_path(path, path)) __builtin_trap();
  }
  return 0;
}
