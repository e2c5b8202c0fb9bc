// libFuzzer target: the command argument decoder. The first byte picks a declaration (together they
// use every kind of argument); the rest is the arguments' JSON text. Arguments that decode must give
// every declared key back in its declared kind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/command_args.h"

namespace {

using tarvo_slidora::ArgKind;
using tarvo_slidora::ArgSpec;

const std::vector<std::vector<ArgSpec>> kDeclarations = {
    {{"title", ArgKind::Text}, {"dirty", ArgKind::Flag}},
    {{"size", ArgKind::Number}, {"encodedToken", ArgKind::OptionalText}, {"bytesByToken", ArgKind::OptionalFlag}},
    {{"width", ArgKind::Uint32}, {"payload", ArgKind::Json}, {"maxBytes", ArgKind::OptionalNumber}},
    {},
};

void check_values(const tarvo_slidora::Arguments& args, const std::vector<ArgSpec>& specs) {
  for (const auto& spec : specs) {
    switch (spec.kind) {
      case ArgKind::Text: (void)args.text(spec.key); break;
      case ArgKind::Number: (void)args.number(spec.key); break;
      case ArgKind::Uint32:
        if (args.number(spec.key) > 0xffffffffu) __builtin_trap();
        break;
      case ArgKind::Flag: (void)args.flag(spec.key); break;
      case ArgKind::Json: (void)args.json(spec.key); break;
      case ArgKind::OptionalText: (void)args.optional_text(spec.key); break;
      case ArgKind::OptionalNumber: (void)args.optional_number(spec.key); break;
      case ArgKind::OptionalFlag: (void)args.optional_flag(spec.key); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto& specs = kDeclarations[data[0] % kDeclarations.size()];
  const auto raw = nlohmann::json::parse(reinterpret_cast<const char*>(data + 1), reinterpret_cast<const char*>(data + size), nullptr, false);
  if (raw.is_discarded()) return 0;
  const auto decoded = tarvo_slidora::decode_arguments("fuzz_command", specs, raw);
  if (!decoded) {
    if (decoded.error().empty()) __builtin_trap();
    return 0;
  }
  // A value that reads must not throw on the way out: the accessors' own checks would abort here.
  try {
    check_values(decoded.value(), specs);
  } catch (...) {
    __builtin_trap();
  }
  return 0;
}
