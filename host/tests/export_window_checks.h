// Checks shared by the tests of the exports that lay a slide out in a hidden export window.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/states.h"
#include "fake_platform.h"

namespace tarvo_slidora::testing {

// The label of the open hidden export window, or "" when none is open.
inline std::string hidden_label(const FakePlatform& platform) {
  for (const auto& [label, window] : platform.windows) {
    if (label.rfind("pdf-", 0) == 0) return label;
  }
  return "";
}

// Nothing of an export's window is left: no entry in either map, no hidden window.
inline void expect_no_export_window(SharedStates& states, const FakePlatform& platform) {
  EXPECT_EQ(states.editor.print_jobs.with([](auto& jobs) { return jobs.size(); }).value(), 0u);
  EXPECT_EQ(states.editor.pending_pdf.with([](auto& pending) { return pending.size(); }).value(), 0u);
  EXPECT_EQ(hidden_label(platform), "");
}

}  // namespace tarvo_slidora::testing
