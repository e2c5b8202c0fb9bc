#include "core/painted_slides.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace image = tarvo_slidora::slide_image;

namespace {

// A batch of one slide of `bytes` deflated bytes.
image::DeflatedSlides batch_of(std::size_t bytes) {
  return std::make_shared<const std::vector<std::string>>(std::vector<std::string>{std::string(bytes, 'x')});
}

}  // namespace

TEST(PaintedSlides, TheBatchesUsedLongestAgoGoFirstBeyondTheLimit) {
  image::PaintedSlides painted;
  const std::size_t third = image::kMaxPaintedBytes / 3;
  painted.keep("a", batch_of(third));
  painted.keep("b", batch_of(third));
  painted.keep("c", batch_of(third));
  ASSERT_TRUE(painted.recall("a"));
  painted.keep("d", batch_of(third));
  EXPECT_TRUE(painted.recall("a")) << "recalled last, so kept";
  EXPECT_FALSE(painted.recall("b"));
  EXPECT_TRUE(painted.recall("c"));
  EXPECT_TRUE(painted.recall("d"));
  EXPECT_EQ(painted.bytes(), 3 * third);

  // A batch kept again replaces its earlier slides; one larger than the limit is not kept at all.
  painted.keep("c", batch_of(10));
  EXPECT_EQ(painted.bytes(), 2 * third + 10);
  painted.keep("huge", batch_of(image::kMaxPaintedBytes + 1));
  EXPECT_FALSE(painted.recall("huge"));
  EXPECT_EQ(painted.bytes(), 2 * third + 10);
  const auto uses = painted.uses();
  painted.clear();
  EXPECT_EQ(painted.bytes(), 0u);
  EXPECT_FALSE(painted.recall("a"));
  EXPECT_EQ(painted.uses(), uses + 1);
}
