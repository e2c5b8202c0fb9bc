// A clock for the export's waits that the test moves itself.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>

#include "core/pdf_export.h"

namespace tarvo_slidora::testing {

// Time stands still until the export waits; then it jumps to the next scheduled action, or to the
// deadline when none comes before it. The export and every action run on the test's thread.
class FakeClock final : public pdf_export::Clock {
 public:
  TimePoint now() override { return now_; }
  void wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable&, TimePoint deadline) override {
    if (events_.empty() || events_.begin()->first > deadline) {
      now_ = std::max(now_, deadline);
      return;
    }
    auto next = events_.extract(events_.begin());
    now_ = std::max(now_, next.key());
    lock.unlock();
    {
      // The action and what it holds (a sending end, say) are gone before the lock is taken again.
      auto action = std::move(next.mapped());
      next = {};
      action();
    }
    lock.lock();
  }
  void after(std::chrono::milliseconds delay, std::function<void()> action) { events_.emplace(now_ + delay, std::move(action)); }
  std::chrono::milliseconds elapsed() const { return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - TimePoint{}); }

 private:
  TimePoint now_{};
  std::multimap<TimePoint, std::function<void()>> events_;
};

}  // namespace tarvo_slidora::testing
