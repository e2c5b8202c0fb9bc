#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>

#include <cstdio>

#include "command_fixture.h"
#include "core/codec.h"
#include "core/evidence_identity.h"

using nlohmann::json;
using tarvo_slidora::testing::CommandFixture;
namespace evidence = tarvo_slidora::evidence;

namespace {

std::string bytes_of_hex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

class Evidence : public CommandFixture {
 protected:
  std::filesystem::path identity_file() const { return data_folder() / "creation-evidence-identity.json"; }
};

TEST(SigningIdentity, MatchesRfc8032TestVector1) {
  const std::string secret = bytes_of_hex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
  const std::string public_key = bytes_of_hex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
  const std::string signature = bytes_of_hex(
      "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
  auto identity = evidence::identity_from_secret(reinterpret_cast<const unsigned char*>(secret.data()));
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity.value().public_key,
            "-----BEGIN PUBLIC KEY-----\n" + tarvo_slidora::base64_encode(bytes_of_hex("302a300506032b6570032100") + public_key) +
                "\n-----END PUBLIC KEY-----\n");
  EXPECT_EQ(identity.value().signer_id, tarvo_slidora::hex_of(std::string_view(
                                            reinterpret_cast<const char*>(tarvo_slidora::sha256_of(identity.value().public_key).data()), 32))
                                            .substr(0, 24));
  auto signed_text = evidence::sign_text(identity.value(), "");
  ASSERT_TRUE(signed_text);
  EXPECT_EQ(signed_text.value(), tarvo_slidora::base64_encode(signature));
  EXPECT_TRUE(evidence::verify_text(identity.value().public_key, signed_text.value(), ""));
  EXPECT_FALSE(evidence::verify_text(identity.value().public_key, signed_text.value(), "x"));
}

TEST_F(Evidence, FirstCallCreatesAPrivateFileAndLaterCallsReturnTheSameIdentity) {
  const auto first = call("evidence_identity", {{"signerId", nullptr}});
  ASSERT_TRUE(first.ok) << first.error;
  struct stat info {};
  ASSERT_EQ(stat(identity_file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(data_folder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  const std::string text = read_file(identity_file());
  EXPECT_EQ(text.rfind("{\"publicKey\":\"-----BEGIN PUBLIC KEY-----\\n", 0), 0u);
  EXPECT_NE(text.find("\",\"privateKey\":\"-----BEGIN PRIVATE KEY-----\\n"), std::string::npos);
  EXPECT_EQ(text.back(), '}');

  EXPECT_EQ(call("evidence_identity").value, first.value);
  EXPECT_EQ(call("evidence_identity", {{"signerId", first.value["signerId"]}}).value, first.value);
  EXPECT_EQ(call("evidence_identity", {{"signerId", "000000000000000000000000"}}).error,
            "The Tarvo Slidora signing identity is unavailable.");
}

TEST_F(Evidence, AnEmptySignerIdIsAWantedIdentityThatNoFileHolds) {
  EXPECT_EQ(call("evidence_identity", {{"signerId", ""}}).error, "The Tarvo Slidora signing identity is unavailable.");
  EXPECT_FALSE(std::filesystem::exists(identity_file())) << "nothing is created";
}

TEST_F(Evidence, ASignatureChecksHereAndInNode) {
  const json identity = call("evidence_identity").value;
  const std::string payload = "{\"a\":\"\xc5\xbe\"}";
  const auto signature = call("evidence_sign", {{"signerId", identity["signerId"]}, {"payload", payload}});
  ASSERT_TRUE(signature.ok) << signature.error;
  EXPECT_EQ(signature.value.get<std::string>().size(), 88u);
  EXPECT_EQ(call("evidence_verify", {{"publicKey", identity["publicSpki"]}, {"signature", signature.value}, {"payload", payload}}).value,
            true);

  write_file(work / "key.pem", identity["publicSpki"].get<std::string>());
  write_file(work / "signature", signature.value.get<std::string>());
  write_file(work / "payload", payload);
  const std::string command = "cd '" + work.string() +
                              "' && node -e \"const c=require('crypto'),f=require('fs');"
                              "process.stdout.write(String(c.verify(null,f.readFileSync('payload'),f.readFileSync('key.pem','utf8'),"
                              "Buffer.from(f.readFileSync('signature','utf8'),'base64'))))\"";
  FILE* node = popen(command.c_str(), "r");
  ASSERT_NE(node, nullptr);
  char answer[16] = {};
  const std::size_t got = fread(answer, 1, sizeof answer - 1, node);
  pclose(node);
  EXPECT_EQ(std::string(answer, got), "true");
}

TEST_F(Evidence, VerifyAnswersFalseForEveryMalformedInput) {
  const json identity = call("evidence_identity").value;
  const std::string good = call("evidence_sign", {{"signerId", identity["signerId"]}, {"payload", "p"}}).value;
  const std::string short_signature = tarvo_slidora::base64_encode(std::string(63, 'a'));
  const std::string long_signature = tarvo_slidora::base64_encode(std::string(65, 'a'));
  const struct {
    std::string key, signature, payload;
  } cases[] = {
      {"not a key", good, "p"},
      {identity["publicSpki"], "!!!", "p"},
      {identity["publicSpki"], short_signature, "p"},
      {identity["publicSpki"], long_signature, "p"},
      {identity["publicSpki"], good, "q"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call("evidence_verify", {{"publicKey", c.key}, {"signature", c.signature}, {"payload", c.payload}}).value, false);
  }
}

TEST_F(Evidence, PayloadLimitIsSixteenMebibytes) {
  const json identity = call("evidence_identity").value;
  const std::string limit(evidence::kPayloadLimit, 'a');
  const auto signature = call("evidence_sign", {{"signerId", identity["signerId"]}, {"payload", limit}});
  ASSERT_TRUE(signature.ok);
  EXPECT_EQ(call("evidence_verify", {{"publicKey", identity["publicSpki"]}, {"signature", signature.value}, {"payload", limit}}).value,
            true);
  EXPECT_EQ(call("evidence_sign", {{"signerId", identity["signerId"]}, {"payload", limit + "a"}}).error,
            "The evidence record is too large.");
  EXPECT_EQ(call("evidence_verify", {{"publicKey", identity["publicSpki"]}, {"signature", signature.value}, {"payload", limit + "a"}}).value,
            false);
}

TEST_F(Evidence, ReadsAVersion1KeyWrittenByOpenSsl) {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  ASSERT_NE(key, nullptr);
  const auto pem = [&](bool secret) {
    BIO* bio = BIO_new(BIO_s_mem());
    secret ? PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) : PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return text;
  };
  const std::string public_pem = pem(false);
  const std::string signer = evidence::signer_id_of(public_pem);
  write_file(identity_file(), json{{"publicKey", public_pem}, {"privateKey", pem(true)}, {"signerId", signer}}.dump());
  EVP_PKEY_free(key);
  EXPECT_EQ(call("evidence_identity").value, (json{{"signerId", signer}, {"publicSpki", public_pem}}));
  const auto signature = call("evidence_sign", {{"signerId", signer}, {"payload", "p"}});
  ASSERT_TRUE(signature.ok) << signature.error;
  EXPECT_EQ(call("evidence_verify", {{"publicKey", public_pem}, {"signature", signature.value}, {"payload", "p"}}).value, true);
}

TEST_F(Evidence, OlderFolderIsUsedAndBrokenFilesAreRefused) {
  const json made = call("evidence_identity").value;
  const std::string good = read_file(identity_file());
  std::filesystem::remove(identity_file());
  write_file(config_home / "Tarvo Slidora" / "creation-evidence-identity.json", good);
  EXPECT_EQ(call("evidence_identity").value, made);
  EXPECT_FALSE(std::filesystem::exists(identity_file()));

  json edited = json::parse(good);
  edited["signerId"] = "0123456789abcdef01234567";
  const std::string repeated = good.substr(0, good.size() - 1) + ",\"signerId\":\"x\"}";
  json bad_key = json::parse(good);
  bad_key["privateKey"] = "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n";
  json bad_public = json::parse(good);
  bad_public["publicKey"] = "junk";
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {edited.dump(), "The local signing identity does not match its public key."},
      {repeated, "Invalid local signing identity."},
      {good + "x", "Invalid local signing identity."},
      {"[]", "Invalid local signing identity."},
      {"\xEF\xBB\xBF" + good, "Invalid local signing identity."},
      {bad_key.dump(), "Invalid local signing key."},
      {bad_public.dump(), "Invalid local public key."},
  };
  for (const auto& c : cases) {
    write_file(identity_file(), c.text);
    EXPECT_EQ(call("evidence_identity").error, c.error) << c.text;
  }
}

}  // namespace
