// libFuzzer target: reading the recent projects list from arbitrary file contents. A list that reads
// holds at most the limit of paths, each equal to itself as a path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "core/recent_projects.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = tarvo_slidora::fuzzing::run_file("recent-documents.json");
  tarvo_slidora::fuzzing::write_input(file, data, size);
  const auto list = tarvo_slidora::read_recent_projects(file);
  if (!list) return 0;
  if (list.value().size() > tarvo_slidora::kRecentLimit) __builtin_trap();
  for (const auto& path : list.value()) {
    if (!tarvo_slidora::same_path(path, path)) __builtin_trap();
  }
  return 0;
}
