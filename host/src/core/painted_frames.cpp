/*
 * Holds deflated slide paintings in the editor state for a limited time, within a total byte
 * budget. `key_of` names a set by its HTML and measures, `deflate_pixels` makes the strings that
 * `keep` stores, and `kept` hands back copies for `inflate_pixels`, whose caller must supply the
 * original byte count. Storing also posts a delayed removal to the main thread.
 */
#include "painted_frames.h"

#include <zlib.h>

#include "application.h"
#include "codec.h"

namespace tarvo_slidora::painted_frames {

namespace {

constexpr const char* kNotInflated = "The kept slide painting is damaged.";

// Level 1: a painting is mostly flat colour, and the fastest level keeps it small enough.
constexpr int kLevel = 1;

}  // namespace

std::string key_of(std::string_view html, std::uint32_t width, std::uint32_t height, std::uint32_t percent,
                   std::uint32_t count) {
  const auto digest = sha256_of(html);
  // Width 1280, height 720, percent 100 and count 3 give "1280x720@100*3 " and then the digest in
  // hex.
  return std::to_string(width) + "x" + std::to_string(height) + "@" + std::to_string(percent) + "*" + std::to_string(count) +
         " " + hex_of(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::string deflate_pixels(const std::vector<std::uint8_t>& pixels) {
  // The worst-case size, so the output always has room; `compress2` then sets `size` to the length
  // really used.
  uLongf size = compressBound(static_cast<uLong>(pixels.size()));
  std::string deflated(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, pixels.data(), static_cast<uLong>(pixels.size()), kLevel) != Z_OK) {
    // An empty string marks the failure, and `keep` drops the whole set when it meets one.
    return {};
  }
  deflated.resize(size);
  return deflated;
}

Result<std::vector<std::uint8_t>> inflate_pixels(std::string_view deflated, std::size_t size) {
  std::vector<std::uint8_t> pixels(size);
  uLongf length = static_cast<uLongf>(size);
  if (uncompress(pixels.data(), &length, reinterpret_cast<const Bytef*>(deflated.data()), static_cast<uLong>(deflated.size())) != Z_OK ||
      length != size) {
    return Error{kNotInflated};
  }
  return pixels;
}

std::optional<std::vector<std::string>> kept(Application& app, const std::string& key) {
  auto found = app.states.editor.painted_frames.with([&key](PaintedFrames& frames) -> std::optional<std::vector<std::string>> {
    const auto entry = frames.by_key.find(key);
    if (entry == frames.by_key.end()) return std::nullopt;
    return entry->second.slides;
  });
  // A failed access to the state looks the same as a key that is not there.
  return found ? found.value() : std::nullopt;
}

void keep(Application& app, const std::string& key, std::vector<std::string> slides) {
  std::size_t bytes = 0;
  for (const auto& slide : slides) {
    if (slide.empty()) return;  // a painting that would not deflate is not kept
    bytes += slide.size();
  }
  auto kept_as = app.states.editor.painted_frames.with([&](PaintedFrames& frames) -> std::optional<std::uint64_t> {
    // A set already kept stays as it is, without a longer life, and nothing is evicted to make
    // room for a new one.
    if (frames.by_key.count(key) || frames.bytes + bytes > kMaxKeptBytes) return std::nullopt;
    frames.bytes += bytes;
    frames.by_key[key] = {std::move(slides), bytes, ++frames.generation};
    return frames.generation;
  });
  if (!kept_as || !kept_as.value()) return;
  app.platform.post_to_main_after(kKeptFor, [&app, key, generation = *kept_as.value()] {
    (void)app.states.editor.painted_frames.with([&](PaintedFrames& frames) {
      const auto entry = frames.by_key.find(key);
      // A later set under the same key has a higher generation, so this timer leaves it alone.
      if (entry == frames.by_key.end() || entry->second.generation != generation) return false;
      // Takes off exactly what was added for this entry, so the total keeps matching the sets
      // held.
      frames.bytes -= entry->second.bytes;
      frames.by_key.erase(entry);
      return true;
    });
  });
}

}  // namespace tarvo_slidora::painted_frames
