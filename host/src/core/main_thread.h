// Window and dialog work belongs to the event loop; a task hands it over and waits for the value.
#pragma once

#include <future>
#include <memory>
#include <type_traits>

#include "platform/platform.h"
#include "result.h"

namespace tarvo_slidora {

inline constexpr const char* kEventLoopGone = "The host is shutting down.";

// Runs `work` (which answers a Result or Status) on the event-loop thread and waits for its answer.
// Work that the loop drops without running, because it is shutting down, answers an error instead
// of leaving the task waiting. Only for tasks: on the event loop itself it would wait for itself.
template <typename Work>
auto run_on_main(platform::Platform& platform, Work work) -> std::invoke_result_t<Work> {
  using Answer = std::invoke_result_t<Work>;
  auto promise = std::make_shared<std::promise<Answer>>();
  auto future = promise->get_future();
  platform.post_to_main([promise, work = std::move(work)]() mutable { promise->set_value(work()); });
  try {
    return future.get();
  } catch (const std::future_error&) {
    return Error{kEventLoopGone};
  }
}

}  // namespace tarvo_slidora
