#include "content_policy.h"

#include <utility>

namespace tarvo_slidora {

namespace {

struct Directive {
  const char* name;
  std::vector<std::string> sources;
};

// The host speaks to pages through script message handlers, so the IPC endpoint below is never
// contacted; it stays admitted so that connect-src keeps the configured shape.
const std::vector<Directive>& directives() {
  static const std::vector<Directive> list = {
      {"default-src", {"'self'"}},
      {"connect-src", {"'self'", "ipc:", "http://ipc.localhost", "https://ipc.localhost"}},
      {"img-src", {"'self'", "data:", "blob:"}},
      {"font-src", {"'self'", "data:"}},
      {"media-src", {"'self'", "blob:", "data:"}},
      {"style-src", {"'self'", "'unsafe-inline'"}},
      {"script-src", {"'self'"}},
      {"object-src", {"'none'"}},
      {"frame-src", {"'self'", "blob:"}},
      {"base-uri", {"'none'"}},
      {"form-action", {"'none'"}},
  };
  return list;
}

std::string join(const std::vector<std::string>& extra_script_sources) {
  std::string text;
  for (const auto& directive : directives()) {
    if (!text.empty()) text += "; ";
    text += directive.name;
    for (const auto& source : directive.sources) text += " " + source;
    if (std::string(directive.name) == "script-src") {
      for (const auto& source : extra_script_sources) text += " " + source;
    }
  }
  return text;
}

}  // namespace

const std::string& base_content_policy() {
  static const std::string policy = join({});
  return policy;
}

std::string page_content_policy(const std::vector<std::string>& inline_script_hashes) {
  return join(inline_script_hashes);
}

}  // namespace tarvo_slidora
