/*
 * Matches a window's label against a command's rule, exactly for fixed labels and by prefix for
 * print windows.
 */
#include "window_rules.h"

namespace tarvo_slidora {
namespace {

// Searching back from position 0 can match only at the start: "pdf-1" passes, "my-pdf-1" does not.
bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool window_allowed(WindowRule rule, const std::string& label) {
  switch (rule) {
    case WindowRule::Main: return label == "main";
    case WindowRule::Preview: return label == "slidora-preview";
    case WindowRule::PreviewOrRecording: return label == "slidora-preview" || label == "slidora-recording";
    case WindowRule::Recording: return label == "slidora-recording";
    case WindowRule::PrintWindow: return starts_with(label, "pdf-") || starts_with(label, "print-");
  }
  // Reached only by a value outside the enum, which admits no window.
  return false;
}

}  // namespace tarvo_slidora
