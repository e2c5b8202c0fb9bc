// Large byte payloads between a page and the host without Base64 or JSON text. A page posts the
// bytes to the asset origin and gets a token for them, which a command then carries; a command puts
// bytes up under a token that its answer carries, and the page fetches them. Each token is random,
// good for one use, and only for the window that it was made for. Where the program's web process
// extension runs, the same tokens travel as file descriptors instead: the host hands the page's web
// process one descriptor per transfer to read a command's bytes from, or to write the page's bytes
// into (for a save, the temporary file that becomes the destination); the page writes them in
// pieces, each reported in turn and checked against the size it announced, and may write bytes it
// already sent again (a header whose fields are known only once what follows it was written).
// What waits for a window is bounded by its bytes and its age, never by a count: a transfer past the
// bound is refused with kBytesWaiting, and only what nobody came for within kPendingAge goes unasked.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app_config.h"
#include "file_handles.h"
#include "platform/platform.h"
#include "poison_lock.h"
#include "project_archive.h"
#include "result.h"
#include "safe_write.h"

namespace tarvo_slidora {

struct Application;

inline constexpr const char* kBytesTooLarge = "The file exceeds 256 MB.";
inline constexpr const char* kBytesUnavailable = "The transferred bytes are no longer available.";
inline constexpr const char* kPieceOutOfOrder = "A piece of the bytes arrived out of order.";
inline constexpr const char* kPiecePastSize = "More bytes arrived than were announced.";
inline constexpr const char* kBytesShort = "Fewer bytes arrived than were announced.";
inline constexpr const char* kRewriteUnsent = "Bytes were written again where none had arrived.";
inline constexpr const char* kBytesWaiting = "Too many bytes are already waiting to be transferred.";

// Room for two transfers of the largest size to wait for one window at once (a save staged beside a
// package being read, say); any number of smaller ones fit in the same room.
inline constexpr std::uint64_t kPendingBytesPerWindow = 2 * kHostBytesLimit;
// Bytes nobody came for in this long are dropped: no page waits for them any more.
inline constexpr std::chrono::minutes kPendingAge{10};

enum class TransferDirection { FromPage, ToPage };

struct PendingTransfer {
  std::string token;
  std::string window;
  TransferDirection direction;
  std::string bytes;
  // Bytes held in a memory file rather than in `bytes`: left by a command, or written by a web process.
  UniqueFd memory;
  // Bytes the extension wrote straight into the temporary file of the save of file session
  // `session`; good for that save only.
  std::optional<StagedFile> staged;
  std::string session;
  std::chrono::steady_clock::time_point made;
  std::uint64_t size = 0;  // the bytes it holds, wherever they are
};

// A descriptor handed to a window's web process to write a page's bytes into, until it reports.
struct OpenSend {
  std::string id;
  std::string window;
  std::uint64_t size = 0;
  std::uint64_t received = 0;  // the bytes of the pieces reported so far
  UniqueFd memory;
  std::optional<StagedFile> staged;
  std::string session;
  std::chrono::steady_clock::time_point made;  // when it was opened or last took a piece
};

// The bytes a save takes: in memory, or already in the temporary file beside its destination.
struct SaveBytes {
  std::string bytes;
  std::optional<StagedFile> staged;
};

// One transfer's descriptor for a web process, with the size of its bytes and, for a send, the id
// its report names.
struct Descriptor {
  UniqueFd fd;
  std::uint64_t size = 0;
  std::string id;
};

class ByteTransfers {
 public:
  using Now = std::function<std::chrono::steady_clock::time_point()>;
  // `now` tells the transfers' age; tests move it themselves.
  explicit ByteTransfers(Now now = [] { return std::chrono::steady_clock::now(); }) : now_(std::move(now)) {}

  // Keeps the bytes under a new token for `window` and answers the token; kBytesWaiting when they do
  // not fit beside what already waits for the window.
  Result<std::string> put(const std::string& window, TransferDirection direction, std::string bytes);
  // The same for `window`'s page with bytes held in a memory file, which its web process can be
  // handed as it is.
  Result<std::string> put_file(const std::string& window, UniqueFd memory);
  // Takes the bytes out, so a token works once; another window's or another direction's token, or
  // one already used or dropped, gives kBytesUnavailable.
  Result<std::string> take(const std::string& window, TransferDirection direction, const std::string& token);
  // Moves `from_window`'s posted bytes under `token`, unread, to a new token for `to_window`'s page to
  // fetch, when there are at most `limit` of them; answers the new token and the size.
  Result<std::pair<std::string, std::uint64_t>> pass_on(const std::string& from_window, const std::string& token,
                                                         const std::string& to_window, std::uint64_t limit);
  // The page's bytes for the save of file session `session`, as take does.
  Result<SaveBytes> take_for_save(const std::string& window, const std::string& token, const std::string& session);

  // The bytes a command left for `window` under `token`, taken as take does, in a fresh memory file.
  Result<Descriptor> hand_to_page(const std::string& window, const std::string& token);
  // A descriptor for `window`'s page to write `size` bytes into: `staged` when the bytes are for the
  // save of `session`, else a fresh memory file. The size announced counts against the window's room
  // from now on, so a send under way is never refused once it is done.
  Result<Descriptor> open_send(const std::string& window, std::uint64_t size, std::optional<StagedFile> staged,
                               const std::string& session);
  // The page's report that the send `id` holds `length` more bytes from `offset`. A piece must follow
  // the one before, fit the size announced and be in the file; one that does not ends the send, and
  // its file goes.
  Status add_piece(const std::string& window, const std::string& id, std::uint64_t offset, std::uint64_t length);
  // The page's report that it wrote `length` bytes from `offset` of the send `id` again: they must lie
  // within the pieces reported so far; a rewrite that does not ends the send, and its file goes.
  Status rewrite_piece(const std::string& window, const std::string& id, std::uint64_t offset, std::uint64_t length);
  // The page's report on the send `id`: its bytes, when all were written and reported, go under a new
  // token. A page that announced only a bound names in `held` how many bytes it wrote; else it wrote
  // as many as it announced.
  Result<std::string> finish_send(const std::string& window, const std::string& id, bool written,
                                  std::optional<std::uint64_t> held = std::nullopt);
  // Forgets every transfer (the program is ending), so no temporary file outlives it.
  void drop_all();

 private:
  struct Store {
    std::deque<PendingTransfer> pending;
    std::deque<OpenSend> sending;
  };
  // Whether a transfer about to be kept still has to fit: bytes that arrive through a send took
  // their room when the send was opened.
  enum class Room { Ask, Taken };
  Result<std::string> keep(PendingTransfer transfer, Room room = Room::Ask);
  // Drops what has waited too long, of every window, and tells whether `size` more bytes fit beside
  // what still waits for `window`.
  static bool fits(Store& store, const std::string& window, std::uint64_t size, std::chrono::steady_clock::time_point now);
  template <typename Match>
  Result<std::optional<PendingTransfer>> take_where(Match match);
  // Runs `check` on the window's open send `id`, which answers a refusal or nothing; a refusal ends
  // the send.
  template <typename Check>
  Status check_send(const std::string& window, const std::string& id, Check check);
  Now now_;
  PoisonLock<Store> store_;
};

// A post to kHostBytesPath keeps the body and answers its token as text; a fetch
// of kHostBytesPath + token answers the bytes of a ToPage token. Failures answer a status with the error
// sentence as text.
platform::BytesReply answer_bytes_request(Application& app, platform::BytesCall request);

// A request of the program's web process extension, answered with a descriptor or one sentence.
platform::DescriptorReply answer_descriptor_request(Application& app, platform::DescriptorCall call);

// The bytes a command answers its page with: Base64 text, or, when the page asked for them by token,
// an object naming under `token_key` the token it fetches them with.
Result<nlohmann::json> bytes_answer(ByteTransfers& transfers, const std::string& window, bool by_token, std::string bytes,
                                    const char* token_key);

// The bytes a command was handed: its Base64 text, or the page's posted bytes when it names a token.
Result<std::string> bytes_of_call(ByteTransfers& transfers, const std::string& window, const std::string& base64,
                                  const std::optional<std::string>& bytes_token);

}  // namespace tarvo_slidora
