/*
 * Converts bytes to and from Base64 and hexadecimal, hashes them with SHA-256, draws random tokens
 * and checks UTF-8, with OpenSSL behind the hashes and the randomness. The functions share no
 * mutable state; only Sha256Stream carries something from call to call, its digest context. The
 * Base64 decoder is strict: it refuses foreign symbols, missing padding and stray bits in the last
 * symbol, so a byte string has just one accepted spelling.
 */
#include "codec.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <stdexcept>

namespace tarvo_slidora {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Symbol values of the standard alphabet; -1 for every other byte.
constexpr std::array<std::int8_t, 256> kSymbolValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return values;
}();


// Gives the symbol as its number, since it may be unprintable: "!" at the third place reads "33,
// offset 2.".
std::string invalid_symbol(const char* what, std::size_t offset, unsigned char symbol) {
  return std::string(what) + " " + std::to_string(symbol) + ", offset " + std::to_string(offset) + ".";
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  // Each started group of three bytes takes four characters, so 4 bytes need 8; the writes below
  // fill exactly this length.
  std::string out((bytes.size() + 2) / 3 * 4, '\0');
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
  char* write = out.data();
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
    *write++ = kAlphabet[n >> 18];
    *write++ = kAlphabet[(n >> 12) & 63];
    *write++ = kAlphabet[(n >> 6) & 63];
    *write++ = kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t n = in[i] << 16;
    // With one byte left the low bits of n stay zero, and two "=" stand for the missing bytes: "A"
    // gives "QQ==" and "AB" gives "QUI=".
    if (rest == 2) n |= in[i + 1] << 8;
    *write++ = kAlphabet[n >> 18];
    *write++ = kAlphabet[(n >> 12) & 63];
    *write++ = rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    *write++ = '=';
  }
  return out;
}

Result<std::string> base64_decode(std::string_view text) {
  // At most two "=" are taken off as padding. A third one stays in the data and is reported as an
  // invalid symbol.
  std::size_t data_length = text.size();
  while (data_length > 0 && text[data_length - 1] == '=' && text.size() - data_length < 2) --data_length;
  const std::size_t padding = text.size() - data_length;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  // Room for the whole groups plus the two bytes a final partial group can add; the surplus is cut
  // off at the end.
  std::string out(data_length / 4 * 3 + 2, '\0');
  char* write = out.data();
  std::size_t i = 0;
  // Whole groups first; a bad symbol is located afterwards so the common path stays a table lookup.
  for (; i + 4 <= data_length; i += 4) {
    const int a = kSymbolValues[in[i]], b = kSymbolValues[in[i + 1]], c = kSymbolValues[in[i + 2]], d = kSymbolValues[in[i + 3]];
    // A value of -1 has the sign bit set and valid ones do not, so a single OR shows whether one
    // of the four is bad.
    if ((a | b | c | d) < 0) break;
    const std::uint32_t n = static_cast<std::uint32_t>(a) << 18 | b << 12 | c << 6 | d;
    *write++ = static_cast<char>(n >> 16);
    *write++ = static_cast<char>((n >> 8) & 0xff);
    *write++ = static_cast<char>(n & 0xff);
  }
  // Starts at the group where the loop stopped, as everything before it is known to be good.
  // Symbols are judged before length and padding, so a bad symbol is the fault reported when
  // several apply.
  for (std::size_t k = i; k < data_length; ++k) {
    if (kSymbolValues[in[k]] < 0) return Error{invalid_symbol("Invalid symbol", k, in[k])};
  }
  // A single leftover symbol holds 6 bits, too few for a byte.
  if (data_length % 4 == 1) return Error{"Invalid input length."};
  if (text.size() % 4 != 0 || (padding > 0 && data_length % 4 == 0)) return Error{"Invalid padding"};
  const std::size_t count = data_length - i;
  std::uint32_t bits = 0;
  // Two or three symbols remain here, or none. For "QUI=" the values 16, 20 and 8 make 66824;
  // shifted right by 10 that is 65, and by 2, cut to a byte, 66: "AB".
  for (std::size_t k = i; k < data_length; ++k) bits = bits << 6 | static_cast<std::uint32_t>(kSymbolValues[in[k]]);
  // A final group of 2 or 3 symbols carries 4 or 2 bits that must be zero in canonical Base64.
  const std::uint32_t unused_mask = count == 2 ? 0x0f : count == 3 ? 0x03 : 0;
  // "QR==" gives 16 and 17, thus 1041, whose low four bits are 1: it is refused at offset 1, where
  // "QQ==" passes.
  if (count > 0 && (bits & unused_mask) != 0) return Error{invalid_symbol("Invalid last symbol", data_length - 1, in[data_length - 1])};
  if (count == 2) *write++ = static_cast<char>(bits >> 4);
  if (count == 3) {
    *write++ = static_cast<char>(bits >> 10);
    *write++ = static_cast<char>((bits >> 2) & 0xff);
  }
  out.resize(static_cast<std::size_t>(write - out.data()));
  return out;
}

Sha256 sha256_of(std::string_view bytes) {
  Sha256 digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  return digest;
}

Sha256Stream::Sha256Stream() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_, EVP_sha256(), nullptr); }

Sha256Stream::~Sha256Stream() { EVP_MD_CTX_free(context_); }

void Sha256Stream::add(std::string_view bytes) { EVP_DigestUpdate(context_, bytes.data(), bytes.size()); }

// Ends the hash: the context is not started anew, so no further add or finish may follow on this
// object.
Sha256 Sha256Stream::finish() {
  Sha256 digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(context_, digest.data(), &length);
  return digest;
}

std::string hex_of(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    out += kDigits[static_cast<std::uint8_t>(byte) >> 4];
    out += kDigits[static_cast<std::uint8_t>(byte) & 15];
  }
  return out;
}

bool random_bytes(void* out, std::size_t length) {
  return RAND_bytes(static_cast<unsigned char*>(out), static_cast<int>(length)) == 1;
}

std::string random_uuid() {
  std::array<std::uint8_t, 16> bytes{};
  // Throws instead of returning an Error, so that a token is never built from the zeroed array.
  if (!random_bytes(bytes.data(), bytes.size())) throw std::runtime_error("the random source failed");
  // The upper half of byte 6 becomes the version, 4, and the top two bits of byte 8 become the
  // variant, binary 10. The third group of the text therefore starts with "4" and the fourth with
  // 8, 9, a or b.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
  const std::string hex = hex_of(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" + hex.substr(20);
}

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : (lead >> 4) == 0xE ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    // Strips the length marker from the lead byte: the mask is 0x1F, 0x0F or 0x07 for 2, 3 or 4
    // bytes. E2 82 AC starts as 2, grows to 0x82 and ends as 0x20AC.
    std::uint32_t point = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = point << 6 | (next & 0x3F);
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((length == 3 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) || (length == 4 && (point < 0x10000 || point > 0x10FFFF))) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string system_text(int error_number) {
  char buffer[256];
  // This form of strerror_r returns the text's address, which need not be the buffer, so the
  // result is what must be used; it is copied into the string before the buffer goes.
  return strerror_r(error_number, buffer, sizeof buffer);
}

}  // namespace tarvo_slidora
