/*
 * Finds embedded files by path, decompresses them on first request and keeps the result for later
 * ones. A request path is cut down to its key, looked up in the entry table, then in the cache,
 * and only then decompressed. The entry table is filled in the constructor and only read
 * afterwards, so the mutex guards the cache alone. Each answer shares ownership of the cached
 * bytes instead of copying them.
 */
#include "asset_set.h"

#include <brotli/decode.h>

#include <sstream>
#include <vector>

#include "content_policy.h"

extern const tarvo_slidora::EmbeddedAsset kTarvoEmbeddedAssets[];
extern const std::size_t kTarvoEmbeddedAssetCount;

namespace tarvo_slidora {

namespace {

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "editor/a.html?x=1#top" gives "editor/a.html". The result is a view into the argument and must
// not outlive it.
std::string_view key_of(std::string_view request_path) {
  const auto end = request_path.find_first_of("?#");
  return end == std::string_view::npos ? request_path : request_path.substr(0, end);
}

Result<std::string> decompress(const EmbeddedAsset& asset) {
  std::string output;
  BrotliDecoderState* decoder = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  const std::uint8_t* next_in = asset.data;
  std::size_t available_in = asset.size;
  BrotliDecoderResult status = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  std::vector<std::uint8_t> buffer(1 << 16);
  // The decoder gets the whole compressed input at once, so a request for more input means the
  // data ended early; it ends the loop and is reported as damage.
  while (status == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t* next_out = buffer.data();
    std::size_t available_out = buffer.size();
    status = BrotliDecoderDecompressStream(decoder, &available_in, &next_in, &available_out, &next_out, nullptr);
    // Only the part of the buffer filled in this round is appended; available_out counts what was
    // left free.
    output.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
  }
  BrotliDecoderDestroyInstance(decoder);
  if (status != BROTLI_DECODER_RESULT_SUCCESS) return Error{std::string("The asset ") + asset.path + " is damaged."};
  return output;
}

std::vector<std::string> split_words(const char* text) {
  std::vector<std::string> words;
  std::istringstream stream(text ? text : "");
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

}  // namespace

std::string mime_type_for(std::string_view path, std::string_view bytes) {
  static constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
  // The content is tested before the name, so PNG bytes are served as a PNG whatever their
  // extension.
  if (bytes.substr(0, kPngSignature.size()) == kPngSignature) return "image/png";
  if (ends_with(path, ".html")) return "text/html";
  if (ends_with(path, ".js")) return "text/javascript";
  if (ends_with(path, ".css")) return "text/css";
  if (ends_with(path, ".json")) return "application/json";
  if (ends_with(path, ".svg")) return "image/svg+xml";
  return "text/plain";
}

AssetSet::AssetSet(std::span<const EmbeddedAsset> entries) {
  // The map keeps pointers into the table, which must outlive this set. If a path occurs twice,
  // the first entry stays.
  for (const auto& entry : entries) entries_.emplace(entry.path, &entry);
}

const AssetSet& AssetSet::embedded() {
  static const AssetSet set({kTarvoEmbeddedAssets, kTarvoEmbeddedAssetCount});
  return set;
}

bool AssetSet::contains(std::string_view path) const { return entries_.find(key_of(path)) != entries_.end(); }

Result<ServedAsset> AssetSet::serve(std::string_view request_path) const {
  const auto key = key_of(request_path);
  const auto found = entries_.find(key);
  if (found == entries_.end()) return Error{"Asset not found: " + std::string(key)};
  const EmbeddedAsset& asset = *found->second;

  std::shared_ptr<const std::string> bytes;
  {
    // The lock covers only the lookup, so a slow decompression does not hold up other requests.
    std::lock_guard<std::mutex> guard(cache_mutex_);
    if (const auto cached = cache_.find(key); cached != cache_.end()) bytes = cached->second;
  }
  if (!bytes) {
    auto decompressed = decompress(asset);
    if (!decompressed) return Error{decompressed.error()};
    bytes = std::make_shared<const std::string>(std::move(decompressed.value()));
    std::lock_guard<std::mutex> guard(cache_mutex_);
    // Two threads may have decompressed the same asset at once; emplace keeps the first copy, and
    // the other thread still serves its own equal one.
    cache_.emplace(std::string(key), bytes);
  }

  ServedAsset served{bytes, mime_type_for(key, *bytes), std::nullopt};
  // The policy is built from this page's own script hashes, so it differs between pages and is
  // made anew for each answer.
  if (served.mime_type == "text/html") served.content_policy = page_content_policy(split_words(asset.inline_script_hashes));
  return served;
}

}  // namespace tarvo_slidora
