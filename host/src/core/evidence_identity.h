// The local Ed25519 signing identity (created on first use, kept in a private file of the host's data
// folder) and the three evidence commands that sign and check texts with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "result.h"

namespace tarvo_slidora {

struct CommandContext;

namespace evidence {

struct LocalSigningIdentity {
  std::string public_key;   // PEM "PUBLIC KEY" (SubjectPublicKeyInfo)
  std::string private_key;  // PEM "PRIVATE KEY" (PKCS#8)
  std::string signer_id;
};

inline constexpr std::size_t kPayloadLimit = 16777216;

std::string signer_id_of(const std::string& public_pem);
// Nothing when there is no file; otherwise a checked identity or the reason it is refused.
Result<std::optional<LocalSigningIdentity>> parse_identity_file(const std::string& path);
// Looks in the data folder, then the two older folders; creates a new identity only when none was wanted.
Result<LocalSigningIdentity> load_or_create_identity(const std::string& identifier, const std::optional<std::string>& wanted);

// The PEM forms the host writes for a 32-byte Ed25519 secret key: the version 2 PKCS#8 private key
// (with the public key inside) and the SubjectPublicKeyInfo public key.
Result<LocalSigningIdentity> identity_from_secret(const unsigned char secret[32]);
// The 64-byte signature in standard Base64.
Result<std::string> sign_text(const LocalSigningIdentity& identity, std::string_view payload);
bool verify_text(const std::string& public_pem, const std::string& signature_base64, std::string_view payload);

}  // namespace evidence

Result<nlohmann::json> evidence_identity(CommandContext& context);
Result<nlohmann::json> evidence_sign(CommandContext& context);
Result<nlohmann::json> evidence_verify(CommandContext& context);

}  // namespace tarvo_slidora
