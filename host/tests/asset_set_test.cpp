/*
 * Checks how embedded, Brotli-compressed assets are looked up, unpacked and given a type, and
 * which content policy goes with pages. The first tests build a small set from three entries that
 * point into namespace-level strings, so those strings have to be defined before the entries and
 * stay unchanged. Later tests take the set built into the program and look for marks in its files,
 * not for whole contents. The last test pins the base policy as one exact string.
 */
#include <gtest/gtest.h>

#include <brotli/encode.h>

#include "core/asset_set.h"
#include "core/content_policy.h"

using tarvo_slidora::AssetSet;
using tarvo_slidora::EmbeddedAsset;

namespace {

// size goes in as the buffer's capacity and comes back as the compressed length, to which the
// buffer is then cut.
std::string packed(const std::string& text) {
  std::string out(BrotliEncoderMaxCompressedSize(text.size()) + 64, '\0');
  std::size_t size = out.size();
  BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                        reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

const std::string kPage = packed("<!doctype html><script>x=1</script>");
const std::string kScript = packed("window.X = 1;");
// The path of this entry has no extension, so the PNG signature at the start is what its type can
// be told from.
const std::string kPng = packed(std::string("\x89PNG\r\n\x1a\n", 8) + "data");
const EmbeddedAsset kEntries[] = {
    {"/editor/index-zunda.html", reinterpret_cast<const unsigned char*>(kPage.data()), kPage.size(), "'sha256-abc'"},
    {"/editor/assets/js/app.js", reinterpret_cast<const unsigned char*>(kScript.data()), kScript.size(), ""},
    {"/editor/assets/images/icon", reinterpret_cast<const unsigned char*>(kPng.data()), kPng.size(), ""},
};

}  // namespace

TEST(AssetSet, ServesByExactPathIgnoringTheQuery) {
  const AssetSet set(kEntries);
  for (const char* request : {"/editor/index-zunda.html", "/editor/index-zunda.html?zundaStart=open", "/editor/index-zunda.html#x"}) {
    auto served = set.serve(request);
    ASSERT_TRUE(served) << request;
    EXPECT_EQ(*served.value().bytes, "<!doctype html><script>x=1</script>");
    EXPECT_EQ(served.value().mime_type, "text/html");
  }
  // Another letter case, a missing first slash or an added last one each make a different path;
  // just the part from "?" or "#" on is dropped.
  for (const char* missing : {"/index.html", "/editor/INDEX-ZUNDA.html", "editor/index-zunda.html", "/editor/index-zunda.html/"}) {
    auto served = set.serve(missing);
    ASSERT_FALSE(served) << missing;
    EXPECT_NE(served.error().find(std::string(missing).substr(0, std::string(missing).find('?'))), std::string::npos);
  }
}

TEST(AssetSet, OnlyPagesCarryThePolicyWithTheirScriptHashes) {
  const AssetSet set(kEntries);
  auto page = set.serve("/editor/index-zunda.html");
  ASSERT_TRUE(page.value().content_policy);
  // Searching on into object-src proves that the hash follows 'self' and that nothing comes after
  // it in script-src.
  EXPECT_NE(page.value().content_policy->find("script-src 'self' 'sha256-abc'; object-src"), std::string::npos);
  auto script = set.serve("/editor/assets/js/app.js");
  EXPECT_EQ(script.value().mime_type, "text/javascript");
  EXPECT_FALSE(script.value().content_policy);
  EXPECT_EQ(set.serve("/editor/assets/images/icon").value().mime_type, "image/png");
}

TEST(AssetSet, TheEmbeddedSetHoldsTheEditorPage) {
  auto page = AssetSet::embedded().serve("/editor/index-zunda.html");
  ASSERT_TRUE(page);
  EXPECT_NE(page.value().bytes->find("TarvoWebPlatformConfig"), std::string::npos);
  // Just the prefix is compared, since the hash itself changes with the page's scripts.
  EXPECT_NE(page.value().content_policy->find("'sha256-"), std::string::npos);
}

// The notices of the libraries the pages carry travel with them, loaded by no page.
TEST(AssetSet, TheEmbeddedSetCarriesTheNotices) {
  const AssetSet& set = AssetSet::embedded();
  ASSERT_TRUE(set.serve("/LICENSE"));
  auto notices = set.serve("/licenses/NOTICES.txt");
  ASSERT_TRUE(notices);
  EXPECT_EQ(notices.value().mime_type, "text/plain");
  for (const char* name : {"katex", "pdf-lib", "pako", "lucide"}) {
    EXPECT_NE(notices.value().bytes->find(std::string(name) + " "), std::string::npos) << name;
    auto text = set.serve(std::string("/licenses/") + name + ".txt");
    ASSERT_TRUE(text) << name;
    EXPECT_NE(text.value().bytes->find("Permission"), std::string::npos) << name;
  }
}

// Adjacent literals join into one string, so the space at the end of a line counts.
TEST(ContentPolicy, HasTheConfiguredDirectivesInOrder) {
  EXPECT_EQ(tarvo_slidora::base_content_policy(),
            "default-src 'self'; connect-src 'self' ipc: http://ipc.localhost https://ipc.localhost; "
            "img-src 'self' data: blob:; font-src 'self' data:; media-src 'self' blob: data:; "
            "style-src 'self' 'unsafe-inline'; script-src 'self'; object-src 'none'; frame-src 'self' blob:; "
            "base-uri 'none'; form-action 'none'");
  EXPECT_EQ(tarvo_slidora::base_content_policy().size(), 300u);
}
