// A mutual-exclusion lock around one value that stays poisoned once a task fails while holding it,
// so a half-finished change is never seen by a later command.
#pragma once

#include <atomic>
#include <mutex>
#include <type_traits>
#include <utility>

#include "result.h"

namespace tarvo_slidora {

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

template <typename T>
class PoisonLock {
 public:
  PoisonLock() = default;
  explicit PoisonLock(T value) : value_(std::move(value)) {}

  // Runs `work` with the guarded value. An exception thrown inside poisons the lock for the rest of
  // the process and travels on to the caller.
  template <typename Work>
  auto with(Work&& work) -> Result<std::invoke_result_t<Work, T&>> {
    std::lock_guard<std::mutex> guard(mutex_);
    if (poisoned_) return Error{kPoisonedLock};
    try {
      return std::forward<Work>(work)(value_);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

  bool poisoned() const { return poisoned_; }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_{};
};

}  // namespace tarvo_slidora
