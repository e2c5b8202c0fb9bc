// The pictures road: a page posts a picture's bytes to kHostPicturesPath and gets back, as text, their
// SHA-256 and the picture's shown width and height ("<digest> <width> <height>"); it then fetches
// kHostPicturesPath + "<digest>/<width>x<height>" for the picture decoded at the smallest size that
// covers that many pixels, as the pixels themselves (see kDecodeHeadBytes), never as Base64 or JSON.
// A picture the host no longer holds answers 404, and the page posts it again.
#pragma once

#include <functional>

#include "platform/platform.h"

namespace tarvo_slidora {

struct Application;

void answer_picture_request(Application& app, platform::BytesCall call, std::function<void(platform::SharedBytesReply)> answer);

}  // namespace tarvo_slidora
