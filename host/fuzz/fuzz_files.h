// For targets whose code under test reads a file: one private folder per run, and the input written
// to a file in it before each call.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace tarvo_slidora::fuzzing {

// A path `name` in a folder made for this run.
inline std::string run_file(const char* name) {
  char folder[] = "/tmp/tarvo-fuzz-XXXXXX";
  if (!::mkdtemp(folder)) __builtin_trap();
  return std::string(folder) + "/" + name;
}

inline void write_input(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace tarvo_slidora::fuzzing
