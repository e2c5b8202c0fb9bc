/*
 * Answers the pages' picture requests by checking the caller, then handing the work to
 * `app.pictures`. A POST without a token keeps the posted bytes and answers with their digest and
 * shown size; a GET names that digest and a box to cover, and receives pixels. Both results arrive
 * through callbacks that hold their own copy of `answer`, and each path ends in one reply.
 */
#include "picture_road.h"

#include <charconv>
#include <iostream>
#include <memory>
#include <string>

#include "application.h"

namespace tarvo_slidora {

namespace {

constexpr const char* kStrangerWindow = "Only the application's own windows may decode pictures.";
constexpr const char* kUnknownAddress = "There is no such picture address.";
// A box larger than this many pixels a side is no box a page shows.
constexpr int kLargestCover = 1 << 16;

platform::SharedBytesReply text_reply(int status, std::string text) {
  return {status, "text/plain; charset=utf-8", std::make_shared<const std::string>(std::move(text))};
}

// The whole text must be a number from 0 to kLargestCover: "640" passes, while "640px" stops
// early, and "-5" and an empty text are refused.
bool parse_side(std::string_view text, int& side) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  return error == std::errc() && end == text.data() + text.size() && side >= 0 && side <= kLargestCover;
}

// "<digest>/<width>x<height>"
bool parse_address(const std::string& address, std::string& digest, pictures::PictureSize& cover) {
  // The digest must fill exactly 64 characters. In "<digest>/640x480" the slash is at 64 and the
  // cross at 68, so the width is the 3 characters from 65.
  const auto slash = address.find('/');
  const auto cross = address.find('x', slash == std::string::npos ? 0 : slash);
  if (slash != 64 || cross == std::string::npos) return false;
  digest = address.substr(0, slash);
  const std::string_view rest(address);
  return parse_side(rest.substr(slash + 1, cross - slash - 1), cover.width) && parse_side(rest.substr(cross + 1), cover.height);
}

}  // namespace

void answer_picture_request(Application& app, platform::BytesCall call, std::function<void(platform::SharedBytesReply)> answer) {
  if (call.window.empty()) {
    // A page of ours refused here decodes nothing natively: said aloud, as nothing else shows it.
    std::cerr << "Tarvo Slidora refused a picture request from outside its windows: " << call.method << " " << kHostPicturesPath << call.token << std::endl;
    return answer(text_reply(403, kStrangerWindow));
  }
  if (call.method == "POST" && call.token.empty()) {
    return app.pictures.keep(std::move(call.body), [answer](Result<KeptPicture> kept) {
      if (!kept) return answer(text_reply(415, kept.error()));
      const KeptPicture& picture = kept.value();
      answer(text_reply(200, picture.digest + " " + std::to_string(picture.shown.width) + " " + std::to_string(picture.shown.height)));
    });
  }
  std::string digest;
  pictures::PictureSize cover;
  // A POST that carries a token also ends here, as does any other method.
  if (call.method != "GET" || !parse_address(call.token, digest, cover)) return answer(text_reply(404, kUnknownAddress));
  app.pictures.decode(digest, cover, [answer](Result<DecodedPictures::Packed> decoded) {
    if (decoded) return answer({200, "application/octet-stream", decoded.value()});
    // The status alone tells a picture that must be posted again (404) from one that failed
    // otherwise (415).
    answer(text_reply(decoded.error() == kPictureNotHeld ? 404 : 415, decoded.error()));
  });
}

}  // namespace tarvo_slidora
