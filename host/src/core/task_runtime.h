// Worker threads for commands that must not block the event loop, and a separate blocking pool for
// their heavy parts, so a long encode never starves the tasks that wait on dialogs.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace tarvo_slidora {

class ThreadPool {
 public:
  explicit ThreadPool(std::size_t threads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void post(std::function<void()> work);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

class TaskRuntime {
 public:
  TaskRuntime() : tasks_(4), blocking_(2) {}

  void spawn(std::function<void()> task) { tasks_.post(std::move(task)); }

  // Runs `work` on the blocking pool and waits for its value (or its exception).
  template <typename Work>
  auto run_blocking(Work work) -> std::invoke_result_t<Work> {
    auto job = std::make_shared<std::packaged_task<std::invoke_result_t<Work>()>>(std::move(work));
    auto result = job->get_future();
    blocking_.post([job] { (*job)(); });
    return result.get();
  }

 private:
  ThreadPool tasks_;
  ThreadPool blocking_;
};

}  // namespace tarvo_slidora
