/*
 * Keeps batches in a list ordered by use, newest at the back, with a running byte total that must
 * match what the list holds. A lookup moves its batch to the back, and storing drops batches from
 * the front until the new one fits.
 */
#include "painted_slides.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace tarvo_slidora::slide_image {

DeflatedSlides PaintedSlides::recall(const std::string& key) {
  ++uses_;
  const auto found = find(key);
  if (found == batches_.end()) return nullptr;
  batches_.splice(batches_.end(), batches_, found);
  return batches_.back().slides;
}

void PaintedSlides::keep(const std::string& key, DeflatedSlides slides) {
  ++uses_;
  const auto kept = find(key);
  if (kept != batches_.end()) {
    bytes_ -= kept->bytes;
    batches_.erase(kept);
  }
  const std::size_t size = std::accumulate(slides->begin(), slides->end(), std::size_t{0},
                                           [](std::size_t sum, const std::string& slide) { return sum + slide.size(); });
  // This also guarantees that the loop below ends before the list runs out: with no batch left,
  // bytes_ is 0 and the new one fits.
  if (size > kMaxPaintedBytes) return;
  while (bytes_ + size > kMaxPaintedBytes) {
    bytes_ -= batches_.front().bytes;
    batches_.pop_front();
  }
  batches_.push_back({key, std::move(slides), size});
  bytes_ += size;
}

std::list<PaintedSlides::Batch>::iterator PaintedSlides::find(const std::string& key) {
  return std::find_if(batches_.begin(), batches_.end(), [&key](const Batch& batch) { return batch.key == key; });
}

void PaintedSlides::clear() {
  batches_.clear();
  bytes_ = 0;
}

}  // namespace tarvo_slidora::slide_image
