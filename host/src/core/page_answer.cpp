/*
 * Turns a command's result into the marked text a page decodes, and hands it over on the main
 * thread.
 */
#include "core/page_answer.h"

#include <utility>

namespace tarvo_slidora {

std::string page_answer_text(const Result<std::string>& answer) {
  return answer ? kResultMark + answer.value() : kRefusalMark + answer.error();
}

std::shared_ptr<Reply> reply_to_page(platform::Platform& platform, std::shared_ptr<const AnsweredPage> page,
                                     std::function<void(const std::string&)> send, std::function<void()> release) {
  return std::make_shared<Reply>([&platform, page = std::move(page), send = std::move(send),
                                  release = std::move(release)](Result<std::string> answer) {
    platform.post_to_main([page, send, release, answer = std::move(answer)] {
      // Asked here and not when the answer is made, because the page may leave while this work is
      // queued; `release` runs either way.
      if (page->there()) send(page_answer_text(answer));
      release();
    });
  });
}

}  // namespace tarvo_slidora
