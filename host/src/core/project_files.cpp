#include "project_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <future>

#include "application.h"
#include "asset_set.h"
#include "byte_transfers.h"
#include "codec.h"
#include "dispatcher.h"
#include "file_dialogs.h"
#include "file_handles.h"
#include "file_sessions.h"
#include "interface_texts.h"
#include "project_archive.h"
#include "recent_projects.h"
#include "safe_write.h"
#include "startup_project.h"

namespace tarvo_slidora {

namespace {

constexpr const char* kFileTooLarge = "The file exceeds 256 MB.";
constexpr const char* kNotRegular = "Choose a regular file instead of a shortcut or folder.";
constexpr const char* kInvalidUtf8Path = "path contains invalid UTF-8 characters";
// Entries shorter than this are hashed by the page as quickly as their digest would cross.
constexpr std::uint64_t kPageHashedBelow = 1 << 16;

struct SaveKind {
  const char* extension;
  const char* label;  // the catalogue key of the kind's name
};

constexpr SaveKind kSaveKinds[] = {
    {"tslid", "fileTypeProject"}, {"pdf", "fileTypePdf"},   {"png", "fileTypePng"},   {"jpg", "fileTypeJpeg"},
    {"webp", "fileTypeWebp"},     {"zip", "fileTypeZip"},   {"svg", "fileTypeSvg"},   {"json", "fileTypeJson"},
    {"webm", "fileTypeWebm"},     {"mp4", "fileTypeMp4"},   {"m4a", "fileTypeM4a"},   {"ogg", "fileTypeOgg"},
    {"ogv", "fileTypeOgv"},       {"wav", "fileTypeWav"},
};

// Names that must carry their own kind's extension; "zip" and "wav" are not among them.
constexpr const char* kKnownExtensions[] = {"tslid", "pdf", "png", "jpg", "webp", "svg", "webm", "mp4", "m4a", "ogg", "ogv", "json"};

std::string ascii_lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string file_name_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text after the last dot of a file name; none without one (a leading dot starts no extension).
std::optional<std::string> extension_of(const std::string& name) {
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

// The UTF-8 encodings of every Unicode White_Space character.
constexpr std::string_view kWhiteSpace[] = {
    "\t", "\n", "\v", "\f", "\r", " ", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

std::size_t white_space_at(std::string_view text, bool at_end) {
  for (const auto space : kWhiteSpace) {
    if (at_end ? text.ends_with(space) : text.starts_with(space)) return space.size();
  }
  return 0;
}

std::string trimmed(const std::string& text) {
  std::string_view rest(text);
  while (const auto size = white_space_at(rest, false)) rest.remove_prefix(size);
  while (const auto size = white_space_at(rest, true)) rest.remove_suffix(size);
  return std::string(rest);
}

// Opened without waiting, so a named pipe cannot hold the call until a writer comes; only a regular
// file is taken at all.
Result<UniqueFd> open_regular(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return Error{system_text(errno)};
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return Error{kNotRegular};
  return fd;
}

// Reads the open file to its end, a piece at a time, each piece hashed into `stream` while it is in
// the cache; into `bytes` when given (grown as needed), else through one reused piece. Fails with kProjectTooLarge past the read limit.
Result<std::size_t> read_hashing(int fd, Sha256Stream& stream, std::string* bytes) {
  constexpr std::size_t kPiece = 4 << 20;
  std::string piece;
  std::size_t filled = 0;
  std::size_t total = 0;
  for (;;) {
    char* into = nullptr;
    if (bytes) {
      if (filled == bytes->size()) {
        if (bytes->size() > kReadLimit) break;
        bytes->resize(static_cast<std::size_t>(std::min<std::uint64_t>(bytes->size() * 2 + 65536, kReadLimit + 1)));
      }
      into = bytes->data() + filled;
    } else {
      piece.resize(kPiece);
      into = piece.data();
    }
    const std::size_t room = bytes ? std::min(kPiece, bytes->size() - filled) : kPiece;
    const ssize_t got = ::read(fd, into, room);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error{system_text(errno)};
    if (got == 0) break;
    stream.add(std::string_view(into, static_cast<std::size_t>(got)));
    if (bytes) filled += static_cast<std::size_t>(got);
    total += static_cast<std::size_t>(got);
    if (total > kReadLimit) return Error{kProjectTooLarge};
  }
  return total;
}

Result<Sha256> digest_of_file(const std::string& path) {
  auto fd = open_regular(path);
  if (!fd) return Error{fd.error()};
  Sha256Stream stream;
  if (auto read = read_hashing(fd.value().get(), stream, nullptr); !read) return Error{read.error()};
  return stream.finish();
}

// The ".bak" beside a project is its previous file: a second name for it where the file system
// allows, else a copy of its bytes.
Status keep_backup(int previous, const std::string& path) {
  const std::string backup = backup_path(path);
  auto linked = link_safely(previous, backup);
  if (!linked) return Error{linked.error()};
  if (linked.value()) return ok_status();
  struct stat info {};
  if (::fstat(previous, &info) != 0) return Error{system_text(errno)};
  auto bytes = read_whole(previous, static_cast<std::uint64_t>(info.st_size));
  if (!bytes) return Error{bytes.error()};
  return write_file_safely(backup, bytes.value(), WriteOptions{Replace::Existing, info.st_mode & 07777});
}

// The interface language a page names with its call, for the host's dialogs.
std::optional<std::string> language_of(const CommandContext& context) { return context.args.optional_text("language"); }

// The caller's window when it asked for the package by token.
std::optional<std::string> bytes_for(const CommandContext& context) {
  return context.args.optional_flag("bytesByToken") ? std::optional<std::string>(context.label) : std::nullopt;
}

// The project at `path` opened for the calling window, which keeps its folder.
Result<nlohmann::json> open_for_window(CommandContext& context, const std::string& path) {
  EditorState& editor = context.app.states.editor;
  auto opened = open_project_target(editor, path, bytes_for(context));
  if (opened) remember_project_folder(editor, context.label, opened.value()["path"].get<std::string>());
  return opened;
}

}  // namespace

std::string backup_path(const std::string& path) {
  constexpr std::size_t kLongestName = 255;  // bytes, on every file system a project is saved to
  const auto slash = path.find_last_of('/');
  const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  const std::string name = path.substr(name_at);
  if (name.size() + 4 <= kLongestName) return path + ".bak";
  const Sha256 digest = sha256_of(name);
  const auto extension = extension_of(name);
  const std::string tail = "~" + hex_of(std::string_view(reinterpret_cast<const char*>(digest.data()), 4)) +
                           (extension && extension->size() <= 16 ? "." + *extension : "") + ".bak";
  std::size_t kept = kLongestName - tail.size();
  while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
  return path.substr(0, name_at) + name.substr(0, kept) + tail;
}

Result<std::string> read_file_limited(const std::string& path, Sha256* digest) {
  auto fd = open_regular(path);
  if (!fd) return Error{fd.error()};
  struct stat info {};
  ::fstat(fd.value().get(), &info);
  // Read straight into the result, sized by the file's length and grown if the file grows meanwhile.
  const std::uint64_t expected = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(expected + 1, kReadLimit + 1)), '\0');
  Sha256Stream stream;
  auto filled = read_hashing(fd.value().get(), stream, &bytes);
  if (!filled) return Error{filled.error()};
  bytes.resize(filled.value());
  if (digest) *digest = stream.finish();
  return bytes;
}

namespace {

// The package copied by the kernel into a memory file that waits for the page under a token: the
// page's web process can be handed that file as it is, and the copy is checked and hashed where it
// lies, so the bytes the page gets are the bytes the file session's digest was taken of.
Result<nlohmann::json> open_project_by_token(EditorState& editor, const std::string& path, const std::string& window) {
  auto file = open_regular(path);
  if (!file) return Error{file.error()};
  UniqueFd memory(::memfd_create("tarvo-page-bytes", MFD_CLOEXEC));
  if (!memory) return Error{system_text(errno)};
  auto size = copy_file(memory.get(), file.value().get(), kReadLimit + 1);
  if (!size) return Error{size.error()};
  if (size.value() > kReadLimit) return Error{kProjectTooLarge};
  Sha256 digest{};
  std::vector<RangeDigest> entry_digests;
  {
    auto mapped = MappedFile::map(memory.get(), size.value());
    if (!mapped) return Error{mapped.error()};
    if (auto archive = read_project_archive(mapped.value().bytes()); !archive) return Error{archive.error()};
    // The page checks its large entries against the manifest; the host's hash is several times faster
    // than the page's, and is taken of the very bytes the page is handed. The entries are most of the
    // file, so they are hashed beside the whole file's digest rather than after it.
    auto entries = std::async(std::launch::async, [bytes = mapped.value().bytes()] {
      return stored_entry_digests(bytes, kPageHashedBelow);
    });
    digest = sha256_of(mapped.value().bytes());
    entry_digests = entries.get();
  }
  auto token = register_file_session(editor, path, digest);
  if (!token) return Error{token.error()};
  auto package = editor.byte_transfers.put_file(window, std::move(memory));
  if (!package) return Error{package.error()};
  return nlohmann::json{{"packageToken", package.value()}, {"token", token.value()}, {"path", path},
                        {"rangeDigests", range_digests_json(entry_digests)}};
}

}  // namespace

Result<nlohmann::json> open_project_target(EditorState& editor, const std::string& path,
                                           const std::optional<std::string>& bytes_for_window) {
  auto canonical = canonical_path(path);
  if (!canonical) return Error{canonical.error()};
  if (!is_project_path(canonical.value())) return Error{"Choose a Tarvo Slidora project (.tslid)."};
  if (!is_valid_utf8(canonical.value())) return Error{kInvalidUtf8Path};
  // What killed saves left beside the project goes while the project is read.
  auto cleaned = std::async(std::launch::async, [folder = parent_folder(canonical.value())] {
    if (folder) remove_leftover_temporaries(*folder);
  });
  if (bytes_for_window) return open_project_by_token(editor, canonical.value(), *bytes_for_window);
  Sha256 digest{};
  auto bytes = read_file_limited(canonical.value(), &digest);
  if (!bytes) return Error{bytes.error()};
  if (auto archive = read_project_archive(bytes.value()); !archive) return Error{archive.error()};
  auto token = register_file_session(editor, canonical.value(), digest);
  if (!token) return Error{token.error()};
  return nlohmann::json{{"packageBase64", base64_encode(bytes.value())}, {"token", token.value()}, {"path", canonical.value()}};
}

std::string default_save_name(const std::string& title, const std::string& extension) {
  std::string name = trimmed(title);
  const std::string suffix = "." + extension;
  while (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
    name.resize(name.size() - suffix.size());
  }
  // At most 100 characters (not bytes), each unsafe one replaced.
  std::string kept;
  std::size_t characters = 0, i = 0;
  while (i < name.size() && characters < 100) {
    const auto lead = static_cast<unsigned char>(name[i]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    const std::string character = name.substr(i, length);
    const bool c1_control = length == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) <= 0x9F;
    const bool unsafe = lead < 0x20 || lead == 0x7F || c1_control || std::string_view("\\/:*?<>|\"").find(static_cast<char>(lead)) != std::string_view::npos;
    kept += unsafe ? "_" : character;
    i += length;
    ++characters;
  }
  kept = trimmed(kept);
  if (kept.empty()) kept = "Presentation";
  return kept + suffix;
}

Result<nlohmann::json> settle_save_target(EditorState& editor, const std::string& extension, const std::string& chosen) {
  const auto folder = parent_folder(chosen);
  if (!folder) return Error{"Choose a local directory."};
  auto canonical_folder = canonical_path(*folder);
  if (!canonical_folder) return Error{canonical_folder.error()};
  const std::string name = file_name_of(chosen);
  if (name.empty() || name == "." || name == "..") return Error{"Invalid file name."};
  std::string path = canonical_folder.value() + (canonical_folder.value() == "/" ? "" : "/") + name;

  std::optional<Sha256> digest;
  const auto chosen_extension = extension_of(name);
  const bool same_kind = chosen_extension && ascii_lower(*chosen_extension) == extension;
  if (!same_kind) {
    if (chosen_extension && is_valid_utf8(*chosen_extension) &&
        std::any_of(std::begin(kKnownExtensions), std::end(kKnownExtensions),
                    [&](const char* known) { return ascii_lower(*chosen_extension) == known; })) {
      return Error{"The selected format requires a file name ending in ." + extension + "."};
    }
    path += "." + extension;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
      return Error{"The ." + extension + " file already exists. Enter its full name so you can confirm replacement in the save dialog."};
    }
    if (errno != ENOENT) return Error{system_text(errno)};
  } else {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
      // Anything but a regular file is refused; reading a pipe or device would never end.
      if (!S_ISREG(info.st_mode)) return Error{kNotRegular};
      auto found = digest_of_file(path);
      if (!found) return Error{found.error()};
      digest = found.value();
    } else if (errno != ENOENT) {
      return Error{system_text(errno)};
    }
  }
  if (!is_valid_utf8(path)) return Error{kInvalidUtf8Path};
  auto token = register_file_session(editor, path, digest);
  if (!token) return Error{token.error()};
  return nlohmann::json{{"token", token.value()}, {"path", path}, {"format", extension}};
}

Result<nlohmann::json> pick_project(CommandContext& context) {
  const AssetSet& assets = *context.app.config.assets;
  const auto language = language_of(context);
  auto chosen = choose_file_to_open(context.app, context.label, interface_text(assets, language, "dialogOpenPresentation"),
                                    platform::FileFilter{interface_text(assets, language, "fileTypeProject"), {"tslid"}});
  if (!chosen) return Error{chosen.error()};
  if (!chosen.value()) return nlohmann::json(nullptr);
  return open_for_window(context, *chosen.value());
}

Result<nlohmann::json> open_recent_project(CommandContext& context) {
  const std::string& path = context.args.text("path");
  auto list = read_recent_projects(recent_documents_path(context.app.config.identifier));
  if (!list) return Error{list.error()};
  if (std::none_of(list.value().begin(), list.value().end(), [&](const std::string& entry) { return same_path(entry, path); })) {
    return Error{"Choose a project from the recent files list."};
  }
  auto canonical = canonical_path(path);
  if (!canonical) return Error{canonical.error()};
  if (!same_path(canonical.value(), path)) return Error{"The project location changed. Open it using the file dialog."};
  return open_for_window(context, path);
}

Result<nlohmann::json> launch_project(CommandContext& context) {
  auto waiting = context.app.states.editor.startup_project.with([](std::optional<std::string>& slot) {
    std::optional<std::string> taken = std::move(slot);
    slot.reset();
    return taken;
  });
  if (!waiting) return Error{waiting.error()};
  if (!waiting.value()) return nlohmann::json(nullptr);
  return open_for_window(context, *waiting.value());
}

Result<nlohmann::json> pick_save(CommandContext& context) {
  const std::string& kind = context.args.text("kind");
  const auto* found = std::find_if(std::begin(kSaveKinds), std::end(kSaveKinds), [&](const SaveKind& k) { return kind == k.extension; });
  if (found == std::end(kSaveKinds)) return Error{"Unknown presentation format."};
  const std::string extension = found->extension;
  const AssetSet& assets = *context.app.config.assets;
  const auto language = language_of(context);
  const std::string label = interface_text(assets, language, found->label);
  const std::string title = extension == "tslid" ? interface_text(assets, language, "dialogSavePresentation")
                                                 : interface_text(assets, language, "dialogExportAs", {{"format", label}});
  auto chosen = choose_file_to_save(context.app, context.label, title, platform::FileFilter{label, {extension}},
                                    default_save_name(context.args.text("title"), extension),
                                    project_folder(context.app.states.editor, context.label));
  if (!chosen) return Error{chosen.error()};
  if (!chosen.value()) return nlohmann::json(nullptr);
  return settle_save_target(context.app.states.editor, extension, *chosen.value());
}

namespace {

// The page's bytes by Base64 or by token; bytes the extension already wrote beside the destination
// stay in that file, which is only mapped to be checked and hashed.
struct IncomingBytes {
  SaveBytes save;
  std::optional<MappedFile> mapped;
  std::string_view view() const { return mapped ? mapped->bytes() : std::string_view(save.bytes); }
};

Result<IncomingBytes> incoming_bytes(CommandContext& context, const std::string& session) {
  const auto bytes_token = context.args.optional_text("bytesToken");
  if (!bytes_token) {
    auto bytes = bytes_of_call(context.app.states.editor.byte_transfers, context.label, context.args.text("bytesBase64"), std::nullopt);
    if (!bytes) return Error{bytes.error()};
    return IncomingBytes{SaveBytes{std::move(bytes.value()), std::nullopt}, std::nullopt};
  }
  auto save = context.app.states.editor.byte_transfers.take_for_save(context.label, *bytes_token, session);
  if (!save) return Error{save.error()};
  IncomingBytes incoming{std::move(save.value()), std::nullopt};
  if (incoming.save.staged) {
    const auto size = file_size(incoming.save.staged->fd());
    if (!size) return Error{size.error()};
    if (size.value() > kArchiveLimit) return Error{kFileTooLarge};
    auto reading = incoming.save.staged->reopen();
    if (!reading) return Error{reading.error()};
    auto mapped = MappedFile::map(reading.value().get(), size.value());
    if (!mapped) return Error{mapped.error()};
    incoming.mapped.emplace(std::move(mapped.value()));
  }
  return incoming;
}

// The file a save replaces, open, and its digest; neither where there is none yet.
struct ReplacedFile {
  UniqueFd fd;
  std::optional<Sha256> digest;
};

Result<ReplacedFile> replaced_file(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return ReplacedFile{};
    return Error{system_text(errno)};
  }
  if (!S_ISREG(info.st_mode)) return Error{"The destination is no longer a regular file."};
  auto opened = open_regular(path);
  if (!opened) return Error{opened.error()};
  Sha256Stream stream;
  if (auto read = read_hashing(opened.value().get(), stream, nullptr); !read) return Error{read.error()};
  return ReplacedFile{std::move(opened.value()), stream.finish()};
}

}  // namespace

// Each byte is read as few times as the checks allow: the previous file once, for its digest (the
// ".bak" is a second name for it); the new bytes once more for their digest, while they are written.
// Those already in the file beside the destination are hashed and flushed to the disk while the
// archive and the file it replaces are checked, each of which reads as much again.
Result<nlohmann::json> write_project(CommandContext& context) {
  EditorState& editor = context.app.states.editor;
  const std::string& token = context.args.text("token");
  auto written = editor.project_write_lock.with([&](Unit&) -> Status {
    auto session = resolve_save_token(editor, token);
    if (!session) return Error{session.error()};
    const std::string& path = session.value().path;
    auto incoming = incoming_bytes(context, token);
    if (!incoming) return Error{incoming.error()};
    const std::string_view bytes = incoming.value().view();
    if (bytes.size() > kArchiveLimit) return Error{kFileTooLarge};
    auto& staged = incoming.value().save.staged;
    std::future<Sha256> staged_digest;
    std::future<void> staged_flushed;
    if (staged) {
      staged_digest = std::async(std::launch::async, [bytes] { return sha256_of(bytes); });
      staged_flushed = std::async(std::launch::async, [fd = staged->fd()] { ::fsync(fd); });
    }
    auto replacing = std::async(std::launch::async, [&path] { return replaced_file(path); });
    const bool project = is_project_path(path);
    if (project) {
      if (auto archive = read_project_archive(bytes); !archive) return archive;
    }

    auto replaced = replacing.get();
    if (!replaced) return Error{replaced.error()};
    const std::optional<Sha256> current = replaced.value().digest;
    if (current != session.value().digest) return Error{"The file changed on disk. Reopen it or choose a new name."};
    const auto folder = parent_folder(path);
    if (!folder) return Error{"Missing destination folder."};
    remove_leftover_temporaries(*folder);

    if (current && project) {
      if (auto backup = keep_backup(replaced.value().fd.get(), path); !backup) return backup;
    }
    Sha256 digest{};
    WriteOptions options{current ? Replace::Existing : Replace::Never};
    Status placed = ok_status();
    if (staged) {
      digest = staged_digest.get();
      staged_flushed.get();
      placed = staged->place(path, options);
    } else {
      options.digest = &digest;
      placed = write_file_safely(path, bytes, options);
    }
    if (!placed) return placed;
    if (project) remember_project_folder(editor, context.label, path);
    return store_session_digest(editor, token, digest);
  });
  if (!written) return Error{written.error()};
  if (!written.value()) return Error{written.value().error()};
  return nlohmann::json(nullptr);
}

}  // namespace tarvo_slidora
