// Byte encodings shared by the host's file and signing commands: standard Base64 with the decoder's
// own fault texts, SHA-256, lower-case hexadecimal and random tokens.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

struct evp_md_ctx_st;

namespace tarvo_slidora {

using Sha256 = std::array<std::uint8_t, 32>;

// Standard alphabet, padded with "=".
std::string base64_encode(std::string_view bytes);
// Standard alphabet, padding required; a fault names the offending symbol and its offset.
Result<std::string> base64_decode(std::string_view text);

Sha256 sha256_of(std::string_view bytes);

// SHA-256 of bytes that arrive piece by piece, so they can be hashed as they are written.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;
  void add(std::string_view bytes);
  Sha256 finish();

 private:
  ::evp_md_ctx_st* context_;
};

std::string hex_of(std::string_view bytes);

// Fills `out` from the operating system's cryptographic source; false when it fails.
bool random_bytes(void* out, std::size_t length);
// A version 4 UUID as 36 lower-case characters.
std::string random_uuid();

// Whether a path or name can cross to a page as JSON text.
bool is_valid_utf8(std::string_view text);

// The operating system's text for an error number.
std::string system_text(int error_number);

}  // namespace tarvo_slidora
