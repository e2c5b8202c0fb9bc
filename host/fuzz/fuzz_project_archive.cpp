// libFuzzer target: the host's project archive check on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/project_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)tarvo_slidora::read_project_archive(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
