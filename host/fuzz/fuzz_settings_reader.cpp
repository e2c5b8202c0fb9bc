// libFuzzer target: the settings file checks on arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto read = tarvo_slidora::parse_settings(std::string_view(reinterpret_cast<const char*>(data), size));
  if (read.ok() != (read.object.has_value() && read.object->is_object())) __builtin_trap();
  return 0;
}
