// The three native states shared by every command and handler for the life of the process.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "byte_transfers.h"
#include "painted_slides.h"
#include "poison_lock.h"
#include "recording_state.h"

namespace tarvo_slidora {

namespace printed_pdf {
class PrintedPdf;
}

// A file the host may write for a page. `digest` is the SHA-256 of the bytes the host last read or
// wrote there; none when no file existed when the session was made.
struct FileSession {
  std::string path;
  std::optional<std::array<std::uint8_t, 32>> digest;
};

// Wakes the export that waits for a hidden window's page; carries the page's error, if any.
using PdfReadyChannel = std::function<void(std::optional<std::string>)>;

// Hidden export windows kept loaded after their parts, for the next parts of the same export: each
// label with the generation of its parking, which tells a later parking from the one an idle timer
// was set for, and what the window fits (a next part takes only a window made as it would make one).
struct ParkedPdfWindows {
  struct Parked {
    std::uint64_t generation = 0;
    std::string fit;
  };
  std::map<std::string, Parked> windows;
  std::uint64_t generation = 0;
};

// What an export page fetches: the job as a value, or as the JSON text the editor posted, handed on
// as it came (a printed deck is tens of megabytes of pictures that need no second parse and write).
using PrintJob = std::variant<nlohmann::json, std::string>;

struct EditorState {
  PoisonLock<std::map<std::string, FileSession>> file_sessions;
  // By window label, the folder of the project that window last opened or saved.
  PoisonLock<std::map<std::string, std::string>> project_folders;
  PoisonLock<std::optional<std::string>> startup_project;
  PoisonLock<std::map<std::string, PrintJob>> print_jobs;
  // The PDFs print windows print from, by window label, from the window's start to its end.
  PoisonLock<std::map<std::string, std::shared_ptr<printed_pdf::PrintedPdf>>> printed_pdfs;
  // The preview payload as JSON text (the preview page may fetch it as it came, unparsed), with the
  // token its media's bytes wait under for the preview page, when it has media.
  struct PreviewPayload {
    std::string text;
    std::string media_token;
  };
  // The payload the preview page takes once, or the id of a preview window started empty whose
  // payload is still to come (a window opens in the time the editor spends passing its media on).
  struct PreviewSlot {
    std::optional<PreviewPayload> payload;
    std::string awaited;
  };
  PoisonLock<PreviewSlot> preview_payload_slot;
  ByteTransfers byte_transfers;
  PoisonLock<std::map<std::string, PdfReadyChannel>> pending_pdf;
  PoisonLock<ParkedPdfWindows> parked_pdf_windows;
  PoisonLock<slide_image::PaintedSlides> painted_slides;
  PoisonLock<Unit> recent_list_lock;
  PoisonLock<Unit> project_write_lock;
  std::atomic<bool> dirty{false};
};

namespace evidence {
// Serialises every use of the signing identity file; guards no data of its own.
struct KeyAccess {
  PoisonLock<Unit> lock;
};
}  // namespace evidence

struct SharedStates {
  EditorState editor;
  recording::RecordingState recording;
  evidence::KeyAccess key_access;
};

}  // namespace tarvo_slidora
