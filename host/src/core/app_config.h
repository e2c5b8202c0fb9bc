// The built-in configuration: product identity, the main window, the pages' security policy, the
// capabilities of the windows and the embedded asset set. Built once at start-up, read-only after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "asset_set.h"

namespace tarvo_slidora {

inline constexpr const char* kAssetScheme = "tarvo";
inline constexpr const char* kAssetOrigin = "tarvo://localhost";
// Under this path of the asset origin pages post and fetch large byte payloads (see byte_transfers.h).
inline constexpr const char* kHostBytesPath = "/host-bytes/";
// Under this path pages hand the host pictures to decode and fetch them decoded (see picture_road.h).
inline constexpr const char* kHostPicturesPath = "/host-pictures/";
// The largest body a page may post there: the longest Base64 text the commands accept.
inline constexpr std::uint64_t kHostBytesLimit = 357913944;

struct WindowSpec {
  std::string label;
  std::string page;  // path inside the asset set, with an optional query
  std::string title;
  int width = 1440;
  int height = 900;
  int min_width = 0;
  int min_height = 0;
  bool maximized = false;
  bool visible = true;
  // Laid out and running timers like a shown window, but never on the screen (`visible` is ignored).
  bool offscreen = false;
  // The page may ask for the camera, the microphone and the names of those devices.
  bool media_capture = false;
  std::uint32_t background_rgb = 0xf4efea;
  // The web view's page zoom: CSS pixels times this are the view's pixels.
  double zoom = 1;
  // A window a person waits for each time it opens (the preview): its page starts in a web process
  // the platform started ahead, not in one started for it.
  bool ready_process = false;
  // Shows pages only to print them (a print window): painted without compositing, like offscreen
  // windows, and closed like them should its web process end.
  bool print_only = false;
  // Closed should its web process end, as offscreen and print windows are: a page it cannot load
  // again (the preview takes its presentation once) would leave an empty window.
  bool closes_when_page_ends = false;
};

struct Capability {
  std::string name;
  std::vector<std::string> window_patterns;  // "*" stands for any run of characters
  std::vector<std::string> permissions;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowSpec> windows;
  std::vector<Capability> capabilities;
  const AssetSet* assets = nullptr;
};

AppConfig generate_app_context();

// A window label matched against a capability pattern.
bool label_matches(const std::string& pattern, const std::string& label);

}  // namespace tarvo_slidora
