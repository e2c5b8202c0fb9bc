// How a command's answer reaches the page that asked. The answer travels as one plain text, so the
// program makes no script-engine value for it: a value made after a long job belongs to an engine
// context the web engine may have let go meanwhile, and sending it mixes two engines' string tables
// (seen as the host dying in the engine's string hashing). A page that has gone before its answer is
// ready (its window closed, its web process ended) is given nothing.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "reply.h"
#include "result.h"

namespace tarvo_slidora {

// The first character of an answer's text: a result's JSON text follows, or a refusal's sentence.
inline constexpr char kResultMark = '=';
inline constexpr char kRefusalMark = '!';

// The text the page decodes.
std::string page_answer_text(const Result<std::string>& answer);

// The page a window shows, for as long as it is there. The window leaves it when the page goes;
// every answer still owed to the page sees that.
class AnsweredPage {
 public:
  void leave() { there_ = false; }
  bool there() const { return there_; }

 private:
  std::atomic<bool> there_{true};
};

// The reply to one call of `page`: on the main thread, `send` is handed the answer's text while the
// page is there; then `release` lets go of the engine's handle of the call, answered or not.
std::shared_ptr<Reply> reply_to_page(platform::Platform& platform, std::shared_ptr<const AnsweredPage> page,
                                     std::function<void(const std::string&)> send, std::function<void()> release);

}  // namespace tarvo_slidora
