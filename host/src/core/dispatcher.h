// Routes every named command from a page to its handler: recognises the name, decodes the arguments
// in the declared order, checks the calling window, runs the command on the event loop or as a task,
// and answers exactly once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "command_args.h"
#include "platform/platform.h"
#include "result.h"
#include "window_rules.h"

namespace tarvo_slidora {

struct Application;

enum class RunMode { Sync, Task, TaskWithPool };

struct CommandContext {
  Application& app;
  platform::Window* window;  // null inside a task: reach the window through the platform by label
  std::string label;
  Arguments args;
};

using CommandHandler = Result<nlohmann::json> (*)(CommandContext&);

struct CommandSpec {
  std::string_view name;
  std::vector<ArgSpec> args;
  RunMode mode;
  bool takes_window;
  WindowRule rule;
  const char* window_sentence;  // the command's own refusal; "Wrong window." when null
  CommandHandler handler;
};

inline constexpr const char* kNotAWindow = "current webview is not a window";

const CommandSpec* find_command(std::string_view name);

// True when the name is a command (the call is then answered by it, now or later).
bool dispatch_command(Application& app, platform::CommandRequest request);

// The one road from a page into the host: a facility, a command or the unknown-command sentence.
// Whatever a page sends, the call gets an answer and nothing thrown reaches the event loop.
void answer_page_call(Application& app, platform::CommandRequest request);

// Every command name, in table order.
std::vector<std::string_view> command_names();

// The host's own answer to a call whose name is no command.
std::string unknown_command_sentence(const std::string& name);

}  // namespace tarvo_slidora
