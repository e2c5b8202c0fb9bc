#include "application.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app_paths.h"
#include "byte_transfers.h"
#include "close_guard.h"
#include "dispatcher.h"
#include "picture_road.h"
#include "startup_project.h"
#include "temporary_files.h"

namespace tarvo_slidora {

namespace {

constexpr std::size_t kConfigurationStack = 8 * 1024 * 1024;

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(101);
}

// The configuration is built on a thread of its own with a large stack, as the main thread waits.
AppConfig build_configuration() {
  struct Job {
    std::optional<AppConfig> config;
  } job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kConfigurationStack);
  pthread_t thread;
  const int created = pthread_create(
      &thread, &attributes,
      [](void* raw) -> void* {
        auto* job = static_cast<Job*>(raw);
        try {
          job->config = generate_app_context();
        } catch (...) {
        }
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attributes);
  if (created != 0) fatal("unable to create thread with 8MiB stack");
  pthread_join(thread, nullptr);
  if (!job.config) fatal("The generated application context failed during creation.");
  return std::move(*job.config);
}

}  // namespace

void run_application(const std::vector<std::string>& arguments, StartupHooks hooks) {
  // Recordings that a crashed or killed run left behind are private; nobody else will remove them.
  sweep_stale_temporary_folders(system_temporary_folder());
  auto states = std::make_unique<SharedStates>();
  if (auto project = choose_startup_project(arguments)) {
    (void)states->editor.startup_project.with([&](std::optional<std::string>& slot) {
      slot = *project;
      return Unit{};
    });
  }
  auto platform = platform::make_platform();
  Application app{build_configuration(), *states, *platform, {}};
  if (hooks.configure) hooks.configure(app.config);

  platform::Handlers handlers;
  handlers.on_command = [&app](platform::CommandRequest request) { answer_page_call(app, std::move(request)); };
  handlers.on_close_requested = [&app](platform::Window& window) { return on_main_window_event(app, window); };
  handlers.on_bytes = [&app](platform::BytesCall call) { return answer_bytes_request(app, std::move(call)); };
  handlers.on_descriptor = [&app](platform::DescriptorCall call) { return answer_descriptor_request(app, std::move(call)); };
  handlers.on_picture = [&app](platform::BytesCall call, std::function<void(platform::SharedBytesReply)> answer) {
    answer_picture_request(app, std::move(call), std::move(answer));
  };

  if (auto started = platform->start(app.config, app_data_folder(app.config.identifier), handlers); !started) {
    fatal("Tarvo Slidora could not start: " + started.error());
  }
  for (const auto& spec : app.config.windows) {
    if (auto opened = platform->open_window(spec); !opened) fatal("Tarvo Slidora could not start: " + opened.error());
  }
  if (hooks.started) hooks.started(app);
  const int code = platform->run();
  // The last window is gone: a task still waiting (on a dialog of a closed window, a print) must not
  // keep the process alive, so the workers are not waited for.
  if (hooks.exiting) hooks.exiting(code);
  // A save's bytes that were never used must not stay beside the user's file.
  states->editor.byte_transfers.drop_all();
  remove_process_temporary_folder();
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace tarvo_slidora
