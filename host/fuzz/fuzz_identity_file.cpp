// libFuzzer target: the signing identity file on arbitrary contents. An identity the reader accepts
// must sign, and its public key must confirm what it signed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/evidence_identity.h"

namespace {

const std::string& identity_file() {
  static const std::string path = [] {
    char folder[] = "/tmp/tarvo-fuzz-identity-XXXXXX";
    if (!::mkdtemp(folder)) __builtin_trap();
    return std::string(folder) + "/identity.json";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace evidence = tarvo_slidora::evidence;
  std::ofstream(identity_file(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  ::chmod(identity_file().c_str(), 0600);
  const auto read = evidence::parse_identity_file(identity_file());
  if (!read || !read.value()) return 0;
  const auto& identity = *read.value();
  const auto signature = evidence::sign_text(identity, "payload");
  if (!signature || !evidence::verify_text(identity.public_key, signature.value(), "payload")) __builtin_trap();
  if (evidence::verify_text(identity.public_key, signature.value(), "payloaD")) __builtin_trap();
  return 0;
}
