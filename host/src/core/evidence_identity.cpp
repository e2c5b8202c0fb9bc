/*
 * Keeps an Ed25519 key pair as PEM texts in a small JSON file and uses it to sign and verify
 * payloads. Loading goes from file bytes through JSON, PEM and DER to a 32-byte key, and the
 * identity is accepted when its private key, public key and signer id agree. If no file is found
 * and no particular signer was asked for, a new identity is generated and written without
 * replacing an existing file. Two of the commands hold the key_access lock while they load or
 * create, whereas verifying works from its arguments alone.
 */
#include "evidence_identity.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <set>

#include "app_paths.h"
#include "application.h"
#include "codec.h"
#include "dispatcher.h"
#include "safe_write.h"

namespace tarvo_slidora {
namespace evidence {

namespace {

constexpr const char* kFileName = "creation-evidence-identity.json";
constexpr const char* kUnavailable = "The Tarvo Slidora signing identity is unavailable.";
// parse_private_der compares the whole algorithm field with these bytes, so a key for another
// algorithm, or one with extra parameters, is refused.
constexpr unsigned char kEd25519Oid[] = {0x06, 0x03, 0x2b, 0x65, 0x70};
// These 12 bytes precede the 32 raw key bytes in a public key, giving 44 bytes in total. spki_der
// writes them and parse_public_der requires them exactly, so both must change together.
constexpr unsigned char kSpkiPrefix[] = {0x30, 0x2a, 0x30, 0x05, 0x06, 0x03, 0x2b, 0x65, 0x70, 0x03, 0x21, 0x00};

using Key = std::array<unsigned char, 32>;

// Zeroes a secret when it goes out of scope.
struct Secret {
  // OPENSSL_cleanse is used in the destructor because a compiler may drop a plain memset on memory
  // that is about to die.
  Key bytes{};
  ~Secret() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// These deleters let the OpenSSL handles be released on every early return without cleanup code at
// each one.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

std::string pem_of(const std::string& label, std::string_view der) {
  const std::string body = base64_encode(der);
  std::string pem = "-----BEGIN " + label + "-----\n";
  // The body is cut into lines of 64 characters. The 44-byte public DER becomes 60 Base64
  // characters on one line; the 83-byte private DER becomes 112, on lines of 64 and 48. The signer
  // id is a hash of the public PEM text, so changing this layout would change the ids of newly
  // made identities.
  for (std::size_t i = 0; i < body.size(); i += 64) pem += body.substr(i, 64) + "\n";
  return pem + "-----END " + label + "-----\n";
}

// Accepts exactly one PEM block with the given label. Whitespace may surround it, but other text
// before or after it, or a second block, gives nothing.
std::optional<std::string> der_of(const std::string& pem, const std::string& label) {
  const std::string begin = "-----BEGIN " + label + "-----";
  const std::string end = "-----END " + label + "-----";
  const auto first = pem.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || pem.compare(first, begin.size(), begin) != 0) return std::nullopt;
  const auto stop = pem.find(end, first + begin.size());
  if (stop == std::string::npos || pem.find_first_not_of(" \t\r\n", stop + end.size()) != std::string::npos) return std::nullopt;
  std::string body;
  // Whitespace inside the body is dropped, so line width and CRLF line ends do not matter. Other
  // characters are left for base64_decode to judge.
  for (std::size_t i = first + begin.size(); i < stop; ++i) {
    if (pem[i] != '\n' && pem[i] != '\r' && pem[i] != ' ' && pem[i] != '\t') body += pem[i];
  }
  auto der = base64_decode(body);
  if (!der) return std::nullopt;
  return der.value();
}

// One DER element: its tag and contents; moves `rest` past it.
struct Element {
  unsigned char tag;
  std::string_view contents;
};

// Handles one-byte tags and definite lengths. The contents are a view into the caller's buffer,
// which must outlive them. On failure `rest` is left where it was.
std::optional<Element> next_element(std::string_view& rest) {
  if (rest.size() < 2) return std::nullopt;
  const auto tag = static_cast<unsigned char>(rest[0]);
  std::size_t length = static_cast<unsigned char>(rest[1]);
  std::size_t header = 2;
  // A set high bit means the low seven bits count the length bytes that follow. With 82 01 00 the
  // count is 2, the length becomes 1 << 8 | 0 = 256 and the header is 4 bytes. A count of zero,
  // the indefinite form, and counts above two are refused.
  if (length & 0x80) {
    const std::size_t count = length & 0x7f;
    if (count == 0 || count > 2 || rest.size() < 2 + count) return std::nullopt;
    length = 0;
    for (std::size_t i = 0; i < count; ++i) length = length << 8 | static_cast<unsigned char>(rest[2 + i]);
    header += count;
  }
  // Written as a subtraction because the checks above ensure header is at most rest.size(), so it
  // cannot wrap.
  if (rest.size() - header < length) return std::nullopt;
  Element element{tag, rest.substr(header, length)};
  rest.remove_prefix(header + length);
  return element;
}

// The public key is present only when the DER carried one. It is what the file claims, so
// parse_identity_file compares it with the stored public key.
struct PrivateKeyInfo {
  Secret secret;
  std::optional<Key> embedded_public;
};

// PKCS#8 (RFC 5208) and its version 2 form (RFC 5958) for Ed25519 (RFC 8410).
bool parse_private_der(std::string_view der, PrivateKeyInfo& out) {
  // The outer sequence must use up the whole input, so bytes after it are refused. On a false
  // result `out` may already hold the secret, so callers must go by the return value.
  auto outer = next_element(der);
  if (!outer || outer->tag != 0x30 || !der.empty()) return false;
  std::string_view fields = outer->contents;
  auto version = next_element(fields);
  if (!version || version->tag != 0x02 || version->contents.size() != 1) return false;
  // The stored number is one less than the version's name: 0 is the first form and 1 is version 2,
  // which may carry the public key.
  const auto number = static_cast<unsigned char>(version->contents[0]);
  if (number > 1) return false;
  auto algorithm = next_element(fields);
  if (!algorithm || algorithm->tag != 0x30 ||
      algorithm->contents != std::string_view(reinterpret_cast<const char*>(kEd25519Oid), sizeof kEd25519Oid)) {
    return false;
  }
  // The key sits in an octet string inside another octet string. The inner one must be exactly 32
  // bytes long and fill the outer one.
  auto wrapped = next_element(fields);
  if (!wrapped || wrapped->tag != 0x04) return false;
  std::string_view inner_bytes = wrapped->contents;
  auto inner = next_element(inner_bytes);
  if (!inner || inner->tag != 0x04 || inner->contents.size() != 32 || !inner_bytes.empty()) return false;
  std::copy(inner->contents.begin(), inner->contents.end(), out.secret.bytes.begin());
  // Attributes are skipped. A public key is accepted only with version number 1 and as the last
  // field. Its 33 bytes are a bit string: a leading count of unused bits, which must be zero, then
  // the 32 key bytes.
  while (!fields.empty()) {
    auto optional = next_element(fields);
    if (!optional) return false;
    if (optional->tag == 0xa0) continue;  // attributes
    if (optional->tag != 0x81 || number != 1 || !fields.empty()) return false;
    if (optional->contents.size() != 33 || optional->contents[0] != 0) return false;
    Key embedded{};
    std::copy(optional->contents.begin() + 1, optional->contents.end(), embedded.begin());
    out.embedded_public = embedded;
  }
  return true;
}

// Compares length and prefix instead of parsing, so just one encoding of a key is accepted: 44
// bytes starting with kSpkiPrefix.
std::optional<Key> parse_public_der(std::string_view der) {
  if (der.size() != sizeof kSpkiPrefix + 32 ||
      der.substr(0, sizeof kSpkiPrefix) != std::string_view(reinterpret_cast<const char*>(kSpkiPrefix), sizeof kSpkiPrefix)) {
    return std::nullopt;
  }
  Key key{};
  std::copy(der.begin() + sizeof kSpkiPrefix, der.end(), key.begin());
  return key;
}

// Derives the public key from the secret through OpenSSL. Loading uses this to prove that the two
// stored keys belong together.
std::optional<Key> public_of(const Key& secret) {
  Pkey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, secret.data(), secret.size()));
  if (!key) return std::nullopt;
  Key out{};
  std::size_t length = out.size();
  if (EVP_PKEY_get_raw_public_key(key.get(), out.data(), &length) != 1 || length != out.size()) return std::nullopt;
  return out;
}

std::string spki_der(const Key& public_key) {
  return std::string(reinterpret_cast<const char*>(kSpkiPrefix), sizeof kSpkiPrefix) +
         std::string(reinterpret_cast<const char*>(public_key.data()), public_key.size());
}

std::string pkcs8_v2_der(const Key& secret, const Key& public_key) {
  // The pieces add up to 16 + 32 + 3 + 32 = 83 bytes, and the fixed header fits only these sizes.
  // Lengths are given explicitly because the three-byte piece ends in a zero byte, which a plain C
  // string would lose.
  std::string der("\x30\x51\x02\x01\x01\x30\x05\x06\x03\x2b\x65\x70\x04\x22\x04\x20", 16);
  der.append(reinterpret_cast<const char*>(secret.data()), secret.size());
  der.append("\x81\x21\x00", 3);
  der.append(reinterpret_cast<const char*>(public_key.data()), public_key.size());
  return der;
}

// The identity file's text: compact, members in a fixed order, no final line feed.
std::string identity_json(const LocalSigningIdentity& identity) {
  // Joined by hand because a default nlohmann::json object sorts its members by name. Each value
  // still goes through dump(), which escapes the line breaks in the PEM texts.
  return "{\"publicKey\":" + nlohmann::json(identity.public_key).dump() + ",\"privateKey\":" +
         nlohmann::json(identity.private_key).dump() + ",\"signerId\":" + nlohmann::json(identity.signer_id).dump() + "}";
}

// A missing file, or a missing folder on the way, is an empty optional and not an error. Other
// failures stay errors, so an identity that exists but cannot be read is not taken for absent and
// followed by a new one.
Result<std::optional<std::string>> read_whole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::optional<std::string>();
    return Error{system_text(errno)};
  }
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // errno is saved first because close may overwrite it.
      const int error_number = errno;
      ::close(fd);
      return Error{system_text(error_number)};
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return std::optional<std::string>(std::move(bytes));
}

// Checks only the shape: one JSON object with three string members, none repeated. Additional
// members are tolerated, and the keys themselves are checked by parse_identity_file.
std::optional<LocalSigningIdentity> parse_identity_json(const std::string& bytes) {
  // The JSON reader would skip a byte-order mark; the file format has none.
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return std::nullopt;
  std::set<std::string> seen;
  bool repeated = false;
  nlohmann::json value;
  try {
    // The parser would silently keep one of two equal members, so the callback records each name
    // at depth 1. With {"signerId":"a","signerId":"b"} the second insert fails and `repeated`
    // becomes true. Names inside nested values are not compared. Returning true keeps every parsed
    // value.
    value = nlohmann::json::parse(bytes, [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
      if (event == nlohmann::json::parse_event_t::key && depth == 1 && !seen.insert(parsed.get<std::string>()).second) {
        repeated = true;
      }
      return true;
    });
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  if (repeated || !value.is_object()) return std::nullopt;
  for (const char* member : {"publicKey", "privateKey", "signerId"}) {
    if (!value.contains(member) || !value[member].is_string()) return std::nullopt;
  }
  return LocalSigningIdentity{value["publicKey"], value["privateKey"], value["signerId"]};
}

// Fills the caller's Secret, so the key is zeroed when the caller's scope ends. The returned
// pointer refers to that same object and is not a new allocation.
Result<Secret*> secret_of(const LocalSigningIdentity& identity, Secret& secret) {
  auto der = der_of(identity.private_key, "PRIVATE KEY");
  PrivateKeyInfo info;
  if (!der || !parse_private_der(*der, info)) {
    // The decoded bytes are wiped on this path too, since DER that fails to parse can still
    // contain the key.
    if (der) OPENSSL_cleanse(der->data(), der->size());
    return Error{"Invalid local signing key."};
  }
  OPENSSL_cleanse(der->data(), der->size());
  secret.bytes = info.secret.bytes;
  return &secret;
}

// Makes a fresh key and stores it before returning it, so an identity that could not be saved is
// not handed out. The folder is created with mode 0700 and the file with 0600, keeping both to the
// owner.
Result<LocalSigningIdentity> create_identity(const std::string& path) {
  Secret secret;
  if (!random_bytes(secret.bytes.data(), secret.bytes.size())) return Error{"the random source failed"};
  auto identity = identity_from_secret(secret.bytes.data());
  if (!identity) return identity;
  const auto folder = parent_folder(path);
  if (!folder) return Error{"No directory for the signing identity."};
  if (auto made = create_folders(*folder, 0700); !made) return Error{made.error()};
  bool failed_at_move = false;
  // Replace::Never keeps two processes that start together from overwriting each other's key.
  // failed_at_move separates losing at the final step from an earlier write failure, which is
  // reported as it is.
  auto written = write_file_safely(path, identity_json(identity.value()), WriteOptions{Replace::Never, 0600, &failed_at_move});
  if (written) return identity;
  if (!failed_at_move) return Error{written.error()};
  struct stat info {};
  // If nothing exists at the path, the move failed for some reason other than a competitor. lstat
  // does not follow links, so even a dangling link counts as present.
  if (::lstat(path.c_str(), &info) != 0) return Error{"failed to persist temporary file: " + written.error()};
  // Another copy of the program created the identity first: use the one that won.
  auto winner = parse_identity_file(path);
  if (!winner) return Error{winner.error()};
  // The file can vanish between the lstat and the read, which parse_identity_file reports as an
  // empty optional.
  if (!winner.value()) return Error{"The local signing identity disappeared."};
  return *winner.value();
}

}  // namespace

// Hashes the PEM text, line breaks included, not the raw key. The id is the first 24 hex digits,
// which stand for 12 bytes of the digest.
std::string signer_id_of(const std::string& public_pem) {
  const Sha256 digest = sha256_of(public_pem);
  return hex_of(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())).substr(0, 24);
}

Result<LocalSigningIdentity> identity_from_secret(const unsigned char secret[32]) {
  Key seed{};
  std::copy(secret, secret + 32, seed.begin());
  const auto public_key = public_of(seed);
  if (!public_key) {
    OPENSSL_cleanse(seed.data(), seed.size());
    return Error{"signature operation failed"};
  }
  // The DER contains the secret as well, so both it and the seed are wiped as soon as the next
  // form has been built.
  std::string der = pkcs8_v2_der(seed, *public_key);
  OPENSSL_cleanse(seed.data(), seed.size());
  LocalSigningIdentity identity;
  identity.private_key = pem_of("PRIVATE KEY", der);
  OPENSSL_cleanse(der.data(), der.size());
  identity.public_key = pem_of("PUBLIC KEY", spki_der(*public_key));
  identity.signer_id = signer_id_of(identity.public_key);
  return identity;
}

Result<std::optional<LocalSigningIdentity>> parse_identity_file(const std::string& path) {
  auto bytes = read_whole(path);
  if (!bytes) return Error{bytes.error()};
  if (!bytes.value()) return std::optional<LocalSigningIdentity>();
  auto identity = parse_identity_json(*bytes.value());
  if (!identity) return Error{"Invalid local signing identity."};
  auto der = der_of(identity->private_key, "PRIVATE KEY");
  PrivateKeyInfo info;
  const bool private_ok = der && parse_private_der(*der, info);
  // Wiped before the result is examined, so the early return below cannot skip it.
  if (der) OPENSSL_cleanse(der->data(), der->size());
  if (!private_ok) return Error{"Invalid local signing key."};
  auto public_der = der_of(identity->public_key, "PUBLIC KEY");
  const auto public_key = public_der ? parse_public_der(*public_der) : std::nullopt;
  if (!public_key) return Error{"Invalid local public key."};
  // The public key derived from the secret must equal the stored one, an embedded public key must
  // equal it too, and the signer id must be the hash of the stored PEM text. Changing one member
  // of the file alone therefore makes it refused.
  const auto derived = public_of(info.secret.bytes);
  if (!derived || *derived != *public_key || (info.embedded_public && *info.embedded_public != *public_key) ||
      identity->signer_id != signer_id_of(identity->public_key)) {
    return Error{"The local signing identity does not match its public key."};
  }
  return identity;
}

// The first file that fits wins. A valid identity with another signer id is passed over, but an
// unreadable or invalid file ends the search with its error instead of falling through to a later
// folder or a new key.
Result<LocalSigningIdentity> load_or_create_identity(const std::string& identifier, const std::optional<std::string>& wanted) {
  const std::string locations[] = {app_data_folder(identifier) + "/" + kFileName, app_data_folder("Tarvo Slidora") + "/" + kFileName,
                                   app_data_folder("tarvo-slidora") + "/" + kFileName};
  for (const auto& location : locations) {
    auto found = parse_identity_file(location);
    if (!found) return Error{found.error()};
    if (found.value() && (!wanted || found.value()->signer_id == *wanted)) return *found.value();
  }
  // A newly made key would have a different signer id, so creating one could not satisfy the
  // request.
  if (wanted) return Error{kUnavailable};
  return create_identity(locations[0]);
}

Result<std::string> sign_text(const LocalSigningIdentity& identity, std::string_view payload) {
  Secret secret;
  if (auto decoded = secret_of(identity, secret); !decoded) return Error{decoded.error()};
  Pkey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, secret.bytes.data(), secret.bytes.size()));
  MdCtx context(EVP_MD_CTX_new());
  unsigned char signature[64];
  std::size_t length = sizeof signature;
  // Ed25519 does its own hashing, so the digest argument is null and the payload goes in with a
  // single call. length enters as the buffer's capacity and must come back as 64.
  if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) != 1 ||
      length != sizeof signature) {
    return Error{"signature operation failed"};
  }
  return base64_encode(std::string_view(reinterpret_cast<const char*>(signature), sizeof signature));
}

// Works for any Ed25519 public key in PEM form, not just the local one. Malformed keys, malformed
// signatures and oversized payloads all give false, the same as a signature that does not match.
bool verify_text(const std::string& public_pem, const std::string& signature_base64, std::string_view payload) {
  if (payload.size() > kPayloadLimit) return false;
  const auto der = der_of(public_pem, "PUBLIC KEY");
  const auto public_key = der ? parse_public_der(*der) : std::nullopt;
  if (!public_key) return false;
  const auto signature = base64_decode(signature_base64);
  // The size is checked here because the verify call below is told to read exactly 64 bytes.
  if (!signature || signature.value().size() != 64) return false;
  Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key->data(), public_key->size()));
  MdCtx context(EVP_MD_CTX_new());
  if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  // OpenSSL returns 1 for a match and 0 or a negative number otherwise, so the result is compared
  // with 1 and not used as a truth value.
  return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.value().data()), 64,
                          reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) == 1;
}

}  // namespace evidence

Result<nlohmann::json> evidence_identity(CommandContext& context) {
  const auto wanted = context.args.optional_text("signerId");
  // The lock covers both the search and a possible creation, so two calls cannot each create an
  // identity. The result is nested: the outer layer is the lock's, the inner one the loader's, and
  // both must be checked before the value is used.
  auto found = context.app.states.key_access.lock.with(
      [&](Unit&) { return evidence::load_or_create_identity(context.app.config.identifier, wanted); });
  if (!found) return Error{found.error()};
  if (!found.value()) return Error{found.value().error()};
  return nlohmann::json{{"signerId", found.value().value().signer_id}, {"publicSpki", found.value().value().public_key}};
}

Result<nlohmann::json> evidence_sign(CommandContext& context) {
  const std::string& payload = context.args.text("payload");
  if (payload.size() > evidence::kPayloadLimit) return Error{"The evidence record is too large."};
  auto signature = context.app.states.key_access.lock.with([&](Unit&) -> Result<std::string> {
    // The signer id is a required argument, so `wanted` is set here and signing cannot create a
    // new identity: an unknown id is answered with an error.
    auto identity = evidence::load_or_create_identity(context.app.config.identifier, context.args.text("signerId"));
    if (!identity) return Error{identity.error()};
    return evidence::sign_text(identity.value(), payload);
  });
  if (!signature) return Error{signature.error()};
  if (!signature.value()) return Error{signature.value().error()};
  return nlohmann::json(signature.value().value());
}

Result<nlohmann::json> evidence_verify(CommandContext& context) {
  // Takes no lock because it does not touch the stored identity. Input that cannot be verified is
  // answered with false, not with an error.
  return nlohmann::json(evidence::verify_text(context.args.text("publicKey"), context.args.text("signature"), context.args.text("payload")));
}

}  // namespace tarvo_slidora
