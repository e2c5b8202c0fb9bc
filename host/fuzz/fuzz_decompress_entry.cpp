// libFuzzer target: bounded raw-DEFLATE inflation. The first two bytes give the declared size (kept
// small so a run stays fast); the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/project_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint64_t declared = static_cast<std::uint64_t>(data[0]) | data[1] << 8;
  const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);
  auto inflated = tarvo_slidora::inflate_entry(stream, declared);
  if (inflated && inflated.value().size() != declared) __builtin_trap();
  return 0;
}
