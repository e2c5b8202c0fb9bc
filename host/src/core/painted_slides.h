// The slides that picture exports painted last, kept as their pixels (deflated): the same slides
// exported again in another format (PNG, then JPEG of the same deck) are encoded from what was
// painted instead of being laid out and painted once more. What decides the pixels is the key: the
// markup of one batch, its slide size, its scale and how many slides it holds.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace tarvo_slidora::slide_image {

// At most this many deflated bytes are kept; the batches used longest ago go first.
inline constexpr std::size_t kMaxPaintedBytes = 128u * 1024u * 1024u;
// Kept this long after their last use: the time it takes to ask for the same deck in another format.
inline constexpr std::chrono::seconds kPaintedIdle{60};

// One batch's slides, each its straight RGBA pixels deflated (zlib), in slide order.
using DeflatedSlides = std::shared_ptr<const std::vector<std::string>>;

class PaintedSlides {
 public:
  // The slides kept under `key`, now the most recently used; null when none are.
  DeflatedSlides recall(const std::string& key);
  // Keeps `slides` under `key`, letting go of the batches used longest ago beyond the limit.
  void keep(const std::string& key, DeflatedSlides slides);
  void clear();
  // Counts every recall and keep, so an idle timer knows whether it was the last use.
  std::uint64_t uses() const { return uses_; }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Batch {
    std::string key;
    DeflatedSlides slides;
    std::size_t bytes = 0;
  };
  std::list<Batch>::iterator find(const std::string& key);

  std::list<Batch> batches_;  // the most recently used last
  std::size_t bytes_ = 0;
  std::uint64_t uses_ = 0;
};

}  // namespace tarvo_slidora::slide_image
