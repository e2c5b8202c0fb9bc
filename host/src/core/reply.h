// The one answer a page's command call receives. Whoever ends up holding the call answers it once;
// a call dropped without an answer (a handler that threw, a task that was abandoned) still answers,
// with an error, when its last holder lets go.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "result.h"

namespace tarvo_slidora {

inline constexpr const char* kNoAnswer = "The command ended without an answer.";

class Reply {
 public:
  // `deliver` receives the JSON text of the result or the error sentence; it may be called from any
  // thread and must hand the answer to the page on the thread that owns it.
  explicit Reply(std::function<void(Result<std::string>)> deliver) : deliver_(std::move(deliver)) {}
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply() { send(Error{kNoAnswer}); }

  void answer(Result<nlohmann::json> result) {
    if (result) {
      send(result.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } else {
      send(Error{result.error()});
    }
  }

  bool answered() const { return answered_; }

 private:
  void send(Result<std::string> text) {
    if (answered_.exchange(true)) return;
    deliver_(std::move(text));
  }

  std::function<void(Result<std::string>)> deliver_;
  std::atomic<bool> answered_{false};
};

}  // namespace tarvo_slidora
