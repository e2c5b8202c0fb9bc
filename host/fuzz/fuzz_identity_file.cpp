// libFuzzer target: the signing identity file on arbitrary contents. An identity the reader accepts
// must sign, and its public key must confirm what it signed.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "core/evidence_identity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace evidence = tarvo_slidora::evidence;
  static const std::string file = tarvo_slidora::fuzzing::run_file("identity.json");
  tarvo_slidora::fuzzing::write_input(file, data, size);
  ::chmod(file.c_str(), 0600);
  const auto read = evidence::parse_identity_file(file);
  if (!read || !read.value()) return 0;
  const auto& identity = *read.value();
  const auto signature = evidence::sign_text(identity, "payload");
  if (!signature || !evidence::verify_text(identity.public_key, signature.value(), "payload")) __builtin_trap();
  if (evidence::verify_text(identity.public_key, signature.value(), "payloaD")) __builtin_trap();
  return 0;
}
