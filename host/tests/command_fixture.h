// A fixture for the host's file commands: a fresh XDG config folder and work folder per test, and a
// direct call of a command's handler with its arguments decoded as the dispatcher decodes them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "core/application.h"
#include "core/dispatcher.h"
#include "fake_platform.h"

namespace tarvo_slidora::testing {

struct Outcome {
  bool ok;
  nlohmann::json value;  // the result, when ok
  std::string error;     // the sentence, when not
};

// Sends a command through the dispatcher as a page of window `label` would; tasks answer later on a
// worker thread, so this hands back the future of the one answer.
inline std::future<Outcome> call_from_window(Application& app, FakePlatform& platform, const std::string& name,
                                             const nlohmann::json& args, const std::string& label) {
  auto promise = std::make_shared<std::promise<Outcome>>();
  auto reply = std::make_shared<Reply>([promise](Result<std::string> result) {
    promise->set_value(result ? Outcome{true, nlohmann::json::parse(result.value()), ""} : Outcome{false, nullptr, result.error()});
  });
  auto future = promise->get_future();
  platform::CommandRequest request{name, args, &platform.window(label), reply};
  reply.reset();
  if (!dispatch_command(app, std::move(request))) {
    std::promise<Outcome> unrecognised;
    unrecognised.set_value({false, nullptr, "unrecognised"});
    return unrecognised.get_future();
  }
  return future;
}

class CommandFixture : public ::testing::Test {
 protected:
  CommandFixture() : app{generate_app_context(), states, platform, {}} {
    char pattern[] = "/tmp/tarvo-core-test-XXXXXX";
    root = mkdtemp(pattern);
    config_home = root / "config";
    work = root / "work";
    std::filesystem::create_directories(work);
    if (const char* previous = getenv("XDG_CONFIG_HOME")) previous_config_home = previous;
    setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
  }
  ~CommandFixture() override {
    if (previous_config_home) setenv("XDG_CONFIG_HOME", previous_config_home->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(root);
  }

  Outcome call(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    const CommandSpec* spec = find_command(name);
    if (!spec) return {false, nullptr, "unknown command"};
    auto decoded = decode_arguments(name, spec->args, args);
    if (!decoded) return {false, nullptr, decoded.error()};
    CommandContext context{app, nullptr, "main", std::move(decoded.value())};
    auto result = spec->handler(context);
    if (!result) return {false, nullptr, result.error()};
    return {true, result.value(), ""};
  }

  std::filesystem::path data_folder() const { return config_home / app.config.identifier; }

  static void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path root, config_home, work;
  std::optional<std::string> previous_config_home;
  SharedStates states;
  FakePlatform platform;
  Application app;
};

}  // namespace tarvo_slidora::testing
