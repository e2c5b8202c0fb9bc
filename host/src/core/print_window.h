// Printing a whole presentation: the editor hands over every slide's HTML at once, and the host opens
// a visible print window on the export page, whose page fetches the job, lays the slides out one a
// page and opens the print dialog.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "result.h"

namespace tarvo_slidora {

struct CommandContext;

namespace print_window {

inline constexpr const char* kWrongWindow = "Open Print from the editor.";
inline constexpr const char* kMissingDocument = "Missing or oversized print document.";
inline constexpr const char* kWindowTitle = "Tarvo Slidora";
// Told to the editor when a print window's page ends before the user is done with it: the window
// closes, and the editor says the print did not go out.
inline constexpr const char* kPrintStoppedEvent = "tarvo-print-stopped";
inline constexpr int kWindowWidth = 900;
inline constexpr int kWindowHeight = 800;

// The paper of the job's `page`, read as the page reads it: a side that is not a positive number
// counts as A4 portrait's.
platform::PageSizeMm paper_of(const nlohmann::json& payload);

}  // namespace print_window

Result<nlohmann::json> start_print(CommandContext& context);

}  // namespace tarvo_slidora
