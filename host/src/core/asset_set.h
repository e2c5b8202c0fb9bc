// The pages, scripts and files the windows show, carried inside the program and served by exact path.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "result.h"

namespace tarvo_slidora {

// One entry of the table the build generates from build/web: Brotli-compressed bytes, and for an HTML
// page the hash sources of its inline scripts separated by spaces.
struct EmbeddedAsset {
  const char* path;
  const unsigned char* data;
  std::size_t size;
  const char* inline_script_hashes;
};

struct ServedAsset {
  std::shared_ptr<const std::string> bytes;
  std::string mime_type;
  std::optional<std::string> content_policy;  // HTML pages only
};

std::string mime_type_for(std::string_view path, std::string_view bytes);

class AssetSet {
 public:
  explicit AssetSet(std::span<const EmbeddedAsset> entries);

  // The set linked into this program.
  static const AssetSet& embedded();

  // Looks up the path of a request (a query or fragment is not part of the key) and answers the
  // decompressed bytes, cached after the first request.
  Result<ServedAsset> serve(std::string_view request_path) const;

  bool contains(std::string_view path) const;

 private:
  std::map<std::string, const EmbeddedAsset*, std::less<>> entries_;
  mutable std::mutex cache_mutex_;
  mutable std::map<std::string, std::shared_ptr<const std::string>, std::less<>> cache_;
};

}  // namespace tarvo_slidora
