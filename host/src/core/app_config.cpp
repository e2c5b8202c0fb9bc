/*
 * Fills in the host's fixed configuration and matches window labels against capability patterns.
 * The configuration only points at the embedded asset set, so copies of it share that set.
 */
#include "app_config.h"

namespace tarvo_slidora {

AppConfig generate_app_context() {
  AppConfig config;
  config.product_name = "Tarvo Slidora";
  config.version = "0.9.11";
  config.identifier = "hr.tarvo.slidora";

  WindowSpec main_window;
  main_window.label = "main";
  main_window.page = "editor/index-zunda.html";
  main_window.title = "Tarvo Slidora";
  main_window.width = 1440;
  main_window.height = 900;
  main_window.min_width = 750;
  main_window.min_height = 560;
  main_window.maximized = true;
  main_window.media_capture = true;
  config.windows.push_back(main_window);

  config.capabilities = {
      {"document",
       {"main"},
       {"core:default", "clipboard:read-text", "clipboard:write-text", "clipboard:write-html", "opener:open-url",
        "fonts:list", "window:set-fullscreen", "window:toggle-maximize", "window:is-fullscreen", "dialog:message"}},
      {"presentation-views", {"pdf-*", "slidora-preview", "slidora-recording", "print-*"}, {"core:default"}},
  };
  config.assets = &AssetSet::embedded();
  return config;
}

bool label_matches(const std::string& pattern, const std::string& label) {
  // Classic wildcard match with backtracking to the last star.
  std::size_t p = 0, l = 0, star = std::string::npos, mark = 0;
  while (l < label.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = l;
    } else if (p < pattern.size() && pattern[p] == label[l]) {
      ++p;
      ++l;
    } else if (star != std::string::npos) {
      p = star + 1;
      // The last star swallows one more character and the rest of the pattern is tried again:
      // "*-a" on "x-b-a" fails at "b", resumes there and matches the final "-a".
      l = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars may stand for nothing, so "pdf-*" accepts "pdf-", but "pdf" leaves the dash
  // unmatched and is refused.
  return p == pattern.size();
}

}  // namespace tarvo_slidora
