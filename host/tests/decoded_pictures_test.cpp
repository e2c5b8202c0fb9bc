/*
 * Checks a store that keeps encoded pictures under their digests and decodes them on request to a
 * size that covers a given box. A flat-coloured JPEG goes in through keep, and the digest that
 * comes back is what decode is asked with. Both answer through callbacks, which the helpers turn
 * into a waited result or a future, so that a test can have two decodes pending at once. The tests
 * cover sharing and the packed layout, the limits that push older entries out, and the refusals.
 */
#include "core/decoded_pictures.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <future>
#include <string>
#include <vector>

#include "core/codec.h"

using tarvo_slidora::DecodedPictures;
using tarvo_slidora::kDecodeHeadBytes;
using tarvo_slidora::kPictureNotHeld;
using tarvo_slidora::PictureDecodeLimits;
using tarvo_slidora::Result;
using tarvo_slidora::pictures::PictureSize;

namespace {

// A grey JPEG of `width` x `height` whose shade tells it apart.
std::string photo(int width, int height, unsigned char shade) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3, shade);
  tjhandle handle = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long length = 0;
  // With a null buffer and zero length the library allocates the output itself, so it is copied
  // into the string and then released with tjFree. A pitch of 0 means rows without padding.
  tjCompress2(handle, pixels.data(), width, 0, height, TJPF_RGB, &out, &length, TJSAMP_420, 90, 0);
  std::string bytes(reinterpret_cast<char*>(out), length);
  tjFree(out);
  tjDestroy(handle);
  return bytes;
}

// The digest of the kept picture.
Result<std::string> kept(DecodedPictures& pictures, std::string bytes, PictureSize* shown = nullptr) {
  // The callback captures this local promise by reference, which holds only because the function
  // waits for the answer before it returns.
  std::promise<Result<std::string>> answer;
  pictures.keep(std::move(bytes), [&](Result<tarvo_slidora::KeptPicture> picture) {
    if (!picture) return answer.set_value(tarvo_slidora::Error{picture.error()});
    // Written before the promise is set, so the caller sees the size as soon as the wait ends.
    if (shown) *shown = picture.value().shown;
    answer.set_value(picture.value().digest);
  });
  return answer.get_future().get();
}

std::future<Result<DecodedPictures::Packed>> asked(DecodedPictures& pictures, const std::string& digest, PictureSize cover) {
  // Unlike in kept, the function returns before the answer comes, so the callback shares ownership
  // of the promise.
  auto answer = std::make_shared<std::promise<Result<DecodedPictures::Packed>>>();
  auto future = answer->get_future();
  pictures.decode(digest, cover, [answer](Result<DecodedPictures::Packed> packed) { answer->set_value(std::move(packed)); });
  return future;
}

// Reads four bytes, lowest first: 20 03 00 00 in hex is 800. Going through unsigned char keeps
// bytes of 0x80 and above from turning negative.
std::uint32_t read32(const std::string& bytes, std::size_t at) {
  return std::uint32_t(static_cast<unsigned char>(bytes[at])) | std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 16 | std::uint32_t(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

}  // namespace

// A kept picture answers its digest; each size is decoded once and shared, with its size and the
// picture's own size ahead of its pixels.
TEST(DecodedPictures, AKeptPictureIsDecodedOncePerSizeAndShared) {
  DecodedPictures pictures;
  const std::string bytes = photo(800, 600, 90);
  PictureSize shown;
  auto digest = kept(pictures, bytes, &shown);
  ASSERT_TRUE(digest.ok());
  EXPECT_EQ(shown, (PictureSize{800, 600}));
  const auto sum = tarvo_slidora::sha256_of(bytes);
  EXPECT_EQ(digest.value(), tarvo_slidora::hex_of(std::string_view(reinterpret_cast<const char*>(sum.data()), sum.size())));

  // Asked for together, before either is decoded, and again once it is.
  auto first = asked(pictures, digest.value(), {90, 70});
  auto second = asked(pictures, digest.value(), {100, 75});
  const auto a = first.get();
  const auto b = second.get();
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(a.value(), b.value()) << "both boxes are covered by the 1/8 decode, made once";
  EXPECT_EQ(asked(pictures, digest.value(), {100, 75}).get().value(), a.value());
  const std::string& packed = *a.value();
  EXPECT_EQ(read32(packed, 0), 100u);
  EXPECT_EQ(read32(packed, 4), 75u);
  EXPECT_EQ(read32(packed, 8), 800u);
  EXPECT_EQ(read32(packed, 12), 600u);
  ASSERT_EQ(packed.size(), kDecodeHeadBytes + 100 * 75 * 4);
  // Samples row 37, column 50, near the middle of the 100 x 75 decode. JPEG is lossy, so the shade
  // may differ by up to 3.
  EXPECT_NEAR(static_cast<unsigned char>(packed[kDecodeHeadBytes + 4 * 100 * 37 + 4 * 50]), 90, 3);

  auto larger = asked(pictures, digest.value(), {101, 75}).get();
  ASSERT_TRUE(larger.ok());
  EXPECT_EQ(read32(*larger.value(), 0), 200u) << "a box a pixel wider takes the next size";
}

TEST(DecodedPictures, PicturesAndDecodesBeyondTheirBoundsAreLetGoOldestFirst) {
  const std::string one = photo(640, 480, 40);
  const std::string two = photo(640, 480, 200);
  // Room for the bytes of one picture, and for one decode at 1/8 (80 x 60) but not two.
  DecodedPictures pictures(PictureDecodeLimits{one.size() + two.size() / 2, kDecodeHeadBytes * 2 + 80 * 60 * 4 * 3 / 2, 2});
  const auto first = kept(pictures, one);
  ASSERT_TRUE(first.ok());
  const auto small = asked(pictures, first.value(), {80, 60}).get().value();
  // This decode takes 320 x 240 x 4 = 307200 bytes, far over the limit of 28800 plus two heads,
  // and is still answered.
  const auto half = asked(pictures, first.value(), {320, 240}).get();
  ASSERT_TRUE(half.ok());
  EXPECT_NE(asked(pictures, first.value(), {80, 60}).get().value(), small) << "the 1/8 decode was let go for the 1/2 one, so made again";

  // The byte limit is the first picture plus half of the second, so keeping the second pushes the
  // first out.
  const auto second = kept(pictures, two);
  ASSERT_TRUE(second.ok());
  // This size was decoded just before, yet the request is refused: once a picture is let go, its
  // decodes can no longer be reached through its digest.
  const auto gone = asked(pictures, first.value(), {80, 60}).get();
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error(), kPictureNotHeld);
  EXPECT_TRUE(asked(pictures, second.value(), {80, 60}).get().ok());
}

TEST(DecodedPictures, BytesThatAreNoPictureAreRefusedAndAnUnknownDigestIsNotHeld) {
  DecodedPictures pictures;
  EXPECT_FALSE(kept(pictures, "plain text, not a picture").ok());
  // A SHA-256 digest in hex has 64 digits, so the length is right and the refusal comes from
  // nothing being held under it.
  const auto unknown = asked(pictures, std::string(64, '0'), {10, 10}).get();
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), kPictureNotHeld);
}
