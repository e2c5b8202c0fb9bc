/*
 * Offers pages a fixed set of platform services, such as clipboard, fonts, dialogs and window
 * state, each tied to the permissions that grant it. dispatch_facility looks the name up, has
 * facility_allowed compare the calling window's label with the configured capabilities, and then
 * runs the handler or answers with a refusal. Handlers receive the shared reply and may answer at
 * once or from a later callback.
 */
#include "facilities.h"

#include <algorithm>
#include <functional>
#include <map>

#include "application.h"
#include "command_args.h"

namespace tarvo_slidora {

namespace {

using Args = const nlohmann::json&;
using Answer = std::shared_ptr<Reply>;
using FacilityHandler = std::function<void(Application&, platform::Window&, Args, Answer)>;

struct Facility {
  std::vector<std::string_view> permissions;  // any one of them grants the call
  FacilityHandler run;
};

// A missing or non-string value reads as an empty text, so handlers using this do not report bad
// arguments. The key is looked up only after contains(), because indexing a const JSON object with
// an absent key is not allowed.
std::string text_arg(Args args, const char* key) {
  return args.contains(key) && args[key].is_string() ? args[key].get<std::string>() : std::string();
}

// Decoded strictly, unlike the values read through text_arg: a missing or mistyped flag should
// produce an error and not a silent choice of window state.
const std::vector<ArgSpec> kFullscreenArgs = {{"fullscreen", ArgKind::Flag}};

// Success carries no value, so the page receives JSON null.
void answer_status(const Answer& reply, const Status& status) {
  reply->answer(status ? Result<nlohmann::json>(nlohmann::json(nullptr)) : Result<nlohmann::json>(Error{status.error()}));
}

// An ordered map, so facility_names lists the names alphabetically. It is built once and left
// unchanged, which keeps the views and references into it valid.
const std::map<std::string, Facility, std::less<>>& facilities() {
  static const std::map<std::string, Facility, std::less<>> table = {
      {"host:clipboard-read-text",
       {{"clipboard:read-text"},
        [](Application& app, platform::Window&, Args, Answer reply) {
          // The callback holds its own share of the reply, so the reply stays alive until the
          // clipboard text or an error arrives.
          app.platform.read_clipboard_text([reply](Result<std::string> text) {
            reply->answer(text ? Result<nlohmann::json>(nlohmann::json(text.value())) : Result<nlohmann::json>(Error{text.error()}));
          });
        }}},
      {"host:clipboard-write-text",
       {{"clipboard:write-text"},
        [](Application& app, platform::Window&, Args args, Answer reply) {
          answer_status(reply, app.platform.write_clipboard(text_arg(args, "text"), std::nullopt));
        }}},
      {"host:clipboard-write-html",
       {{"clipboard:write-html"},
        [](Application& app, platform::Window&, Args args, Answer reply) {
          // A missing html argument still arrives as a present but empty text, whereas the
          // plain-text facility passes no HTML at all.
          answer_status(reply, app.platform.write_clipboard(text_arg(args, "text"), text_arg(args, "html")));
        }}},
      {"host:open-url",
       {{"opener:open-url"},
        [](Application& app, platform::Window& window, Args args, Answer reply) {
          answer_status(reply, app.platform.open_url(&window, text_arg(args, "url")));
        }}},
      {"host:list-fonts",
       {{"fonts:list"},
        [](Application& app, platform::Window&, Args, Answer reply) { reply->answer(nlohmann::json(app.platform.font_families())); }}},
      {"host:window-set-fullscreen",
       {{"window:set-fullscreen"},
        [](Application&, platform::Window& window, Args args, Answer reply) {
          const auto fullscreen = decode_arguments("host:window-set-fullscreen", kFullscreenArgs, args);
          if (!fullscreen) return reply->answer(Error{fullscreen.error()});
          window.set_fullscreen(fullscreen.value().flag("fullscreen"));
          reply->answer(nlohmann::json(nullptr));
        }}},
      {"host:window-toggle-maximize",
       {{"window:toggle-maximize"},
        [](Application&, platform::Window& window, Args, Answer reply) {
          window.toggle_maximize();
          reply->answer(nlohmann::json(nullptr));
        }}},
      {"host:window-is-fullscreen",
       {{"window:is-fullscreen", "core:default"},
        [](Application&, platform::Window& window, Args, Answer reply) { reply->answer(nlohmann::json(window.is_fullscreen())); }}},
      {"host:dialog-message",
       {{"dialog:message"},
        [](Application& app, platform::Window& window, Args args, Answer reply) {
          // Any kind other than "confirm" shows a message without a question. In both cases the
          // answer is the boolean given to the callback.
          const bool ask = text_arg(args, "kind") == "confirm";
          app.platform.dialogs().message(window, text_arg(args, "message"), ask,
                                         [reply](bool confirmed) { reply->answer(nlohmann::json(confirmed)); });
        }}},
  };
  return table;
}

bool url_in_scope(const std::string& url) {
  for (const char* prefix : {"mailto:", "tel:", "http://", "https://"}) {
    if (url.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

}  // namespace

// One capability must both match the window's label and hold a permission that grants the call.
// Two capabilities that each meet half of this do not add up, and with no capabilities configured
// every facility is refused. Opening an address must also pass the prefix test first.
bool facility_allowed(const AppConfig& config, const std::string& label, const std::string& call, const nlohmann::json& args) {
  const auto found = facilities().find(call);
  if (found == facilities().end()) return false;
  if (call == "host:open-url" && !url_in_scope(text_arg(args, "url"))) return false;
  return std::any_of(config.capabilities.begin(), config.capabilities.end(), [&](const Capability& capability) {
    const bool applies = std::any_of(capability.window_patterns.begin(), capability.window_patterns.end(),
                                     [&](const std::string& pattern) { return label_matches(pattern, label); });
    return applies && std::any_of(found->second.permissions.begin(), found->second.permissions.end(), [&](std::string_view permission) {
             return std::find(capability.permissions.begin(), capability.permissions.end(), permission) != capability.permissions.end();
           });
  });
}

std::vector<std::string_view> facility_names() {
  std::vector<std::string_view> names;
  for (const auto& [name, facility] : facilities()) names.push_back(name);
  return names;
}

// True means the name belongs to a facility and the call has been taken care of, refusals
// included. On false the request is unchanged and still unanswered, so the caller can try it as a
// command.
bool dispatch_facility(Application& app, platform::CommandRequest& request) {
  const auto found = facilities().find(request.name);
  if (found == facilities().end()) return false;
  const std::string label = request.window ? request.window->label() : "";
  // A call without a window is refused before any capability is consulted, since handlers are
  // given a window reference. The refusal then shows an empty label.
  if (!request.window || !facility_allowed(app.config, label, request.name, request.args)) {
    request.reply->answer(Error{request.name + " is not allowed in the window \"" + label + "\"" +
                                (request.name == "host:open-url" ? " for this address." : ".")});
    return true;
  }
  // Exceptions thrown directly by a handler are not caught here; answer_page_call turns them into
  // an answer.
  found->second.run(app, *request.window, request.args, request.reply);
  return true;
}

}  // namespace tarvo_slidora
