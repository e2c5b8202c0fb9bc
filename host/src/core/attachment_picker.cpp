/*
 * Lets the user choose a file of a given attachment kind and turns it into the JSON answer a page
 * gets: name, extension, size and, unless the file is too large, its bytes. pick_attachment looks
 * the kind up in a fixed table, shows the dialog with translated texts and passes the chosen path
 * on to be checked and read. The bytes then leave either as Base64 inside the answer or, when the
 * page asked for a token, through the byte transfers kept for the calling window.
 */
#include "attachment_picker.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "application.h"
#include "asset_set.h"
#include "byte_transfers.h"
#include "codec.h"
#include "dispatcher.h"
#include "file_dialogs.h"
#include "interface_texts.h"
#include "project_files.h"

namespace tarvo_slidora {

namespace {

// Titles and filter names are catalogue keys.
struct AttachmentKind {
  const char* kind;
  const char* title;                           // the file dialog's
  std::optional<platform::FileFilter> filter;  // none: every file, the extension unchecked
};

// Built once and never changed, so the pointers find_kind returns into it stay valid between
// calls.
const std::vector<AttachmentKind>& attachment_kinds() {
  static const std::vector<AttachmentKind> kinds = {
      {"image", "dialogInsertPicture", platform::FileFilter{"fileTypeImages", {"png", "jpg", "jpeg", "webp", "gif", "svg", "bmp"}}},
      {"icon", "dialogInsertIcon", platform::FileFilter{"fileTypeImages", {"png", "jpg", "jpeg", "webp", "gif", "svg", "bmp"}}},
      {"audio", "dialogInsertAudio", platform::FileFilter{"fileTypeAudio", {"mp3", "wav", "ogg", "m4a"}}},
      {"video", "dialogInsertVideo", platform::FileFilter{"fileTypeVideo", {"mp4", "webm", "mov", "m4v"}}},
      {"preset", "dialogOpenImagePreset", platform::FileFilter{"fileTypeImagePreset", {"json"}}},
      {"file", "dialogAttachFile", std::nullopt},
  };
  return kinds;
}

const AttachmentKind* find_kind(const std::string& kind) {
  for (const auto& entry : attachment_kinds()) {
    if (kind == entry.kind) return &entry;
  }
  return nullptr;
}

// A chosen file's name, extension and size, with its bytes unless it is larger than the page takes.
struct Attachment {
  nlohmann::json answer;
  std::optional<std::string> bytes;
};

// Refuses by kind and by extension before touching the file, so a wrong type is reported even for
// a path that cannot be read.
Result<Attachment> load_attachment(const std::string& kind, const std::string& path, std::optional<std::uint64_t> max_bytes) {
  const AttachmentKind* entry = find_kind(kind);
  if (!entry) return Error{"Unknown attachment type."};
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  // Only the last dot counts, and a leading one does not: "a.tar.gz" gives "gz", while ".png" and
  // "notes" give an empty extension, which no filter in the table accepts.
  std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
  // Lowers ASCII only, so "PNG" matches "png" while the bytes of multi-byte characters stay as
  // they are.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(c < 0x80 ? std::tolower(c) : c); });
  if (!is_valid_utf8(extension)) extension.clear();
  if (entry->filter) {
    const auto& allowed = entry->filter->extensions;
    if (std::find(allowed.begin(), allowed.end(), extension) == allowed.end()) return Error{"Choose a supported file type."};
  }
  // A file name may hold bytes that are not UTF-8, and nlohmann::json throws by default when it
  // serialises those, so such a name is replaced whole.
  const std::string shown_name = name.empty() || !is_valid_utf8(name) ? std::string("Attachment") : name;
  const auto measured = [&](std::uint64_t size) { return nlohmann::json{{"name", shown_name}, {"extension", extension}, {"size", size}}; };
  if (max_bytes) {
    struct stat info {};
    // A failed stat, or a path that is no regular file, falls through to the read, which then
    // decides the outcome. A file of exactly `max_bytes` still gets its bytes.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > *max_bytes) {
      return Attachment{measured(static_cast<std::uint64_t>(info.st_size)), std::nullopt};
    }
  }
  auto bytes = read_file_limited(path);
  if (!bytes) return Error{bytes.error()};
  // The file may have grown since it was measured.
  if (max_bytes && bytes.value().size() > *max_bytes) return Attachment{measured(bytes.value().size()), std::nullopt};
  // Braced initialisers are evaluated left to right, so the size is taken before the bytes are
  // moved out.
  return Attachment{measured(bytes.value().size()), std::move(bytes.value())};
}

}  // namespace

Result<nlohmann::json> read_attachment(const std::string& kind, const std::string& path,
                                       std::optional<std::uint64_t> max_bytes) {
  auto attachment = load_attachment(kind, path, max_bytes);
  if (!attachment) return Error{attachment.error()};
  if (attachment.value().bytes) attachment.value().answer["bytesBase64"] = base64_encode(*attachment.value().bytes);
  return std::move(attachment.value().answer);
}

Result<nlohmann::json> pick_attachment(CommandContext& context) {
  const std::string& kind = context.args.text("kind");
  const AttachmentKind* entry = find_kind(kind);
  if (!entry) return Error{"Unknown attachment type."};
  const AssetSet& assets = *context.app.config.assets;
  const auto language = context.args.optional_text("language");
  // A copy, since the translated name replaces the catalogue key that the shared table must keep.
  std::optional<platform::FileFilter> filter = entry->filter;
  if (filter) filter->name = interface_text(assets, language, filter->name);
  auto chosen = choose_file_to_open(context.app, context.label, interface_text(assets, language, entry->title), filter);
  if (!chosen) return Error{chosen.error()};
  // Choosing no file is not an error: the page gets JSON null.
  if (!chosen.value()) return nlohmann::json(nullptr);
  const auto max_bytes = context.args.optional_number("maxBytes");
  if (!context.args.optional_flag("bytesByToken")) return read_attachment(kind, *chosen.value(), max_bytes);
  // Asked for by token, the bytes wait for the page to fetch them in place of Base64 in the answer.
  auto attachment = load_attachment(kind, *chosen.value(), max_bytes);
  if (!attachment) return Error{attachment.error()};
  // For a file over the limit there are no bytes, so no token is made and the page sees only name,
  // extension and size.
  if (attachment.value().bytes) {
    auto named = bytes_answer(context.app.states.editor.byte_transfers, context.label, true, std::move(*attachment.value().bytes), "bytesToken");
    if (!named) return Error{named.error()};
    attachment.value().answer.update(named.value());
  }
  return std::move(attachment.value().answer);
}

}  // namespace tarvo_slidora
