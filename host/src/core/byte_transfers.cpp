/*
 * Keeps byte payloads under single-use tokens until the other side collects them. Everything rests
 * in one locked store with two queues: finished transfers in `pending`, and descriptors still
 * being written to in `sending`. A page's bytes enter either whole through put, or through
 * open_send, add_piece and finish_send in that order, the last of which moves the send from one
 * queue to the other. Taking an entry removes it, so whatever fails afterwards has already spent
 * the token. The request functions near the end map page and web process requests onto these
 * methods, and the last two let commands use tokens or Base64 alike.
 */
#include "byte_transfers.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>

#include "application.h"
#include "codec.h"
#include "dispatcher.h"
#include "file_sessions.h"
#include "window_rules.h"

namespace tarvo_slidora {

namespace {

constexpr const char* kStrangerWindow = "Only the application's own windows may transfer bytes.";
constexpr const char* kBytesNotWritten = "The bytes could not be transferred.";
static_assert(kHostBytesLimit == kBase64Limit, "a posted body may be as long as the Base64 text it replaces");
static_assert(kPendingBytesPerWindow >= kHostBytesLimit, "a window always has room for one transfer of the largest size");

// Drops what nobody came for in time, of every window: no page waits for it any more.
template <typename Entry>
void drop_expired(std::deque<Entry>& entries, std::chrono::steady_clock::time_point now) {
  // An entry of exactly kPendingAge is still kept; only an older one goes.
  std::erase_if(entries, [&](const Entry& entry) { return now - entry.made > kPendingAge; });
}

// The bytes `window`'s entries hold, or were announced to hold.
template <typename Entry>
std::uint64_t bytes_of_window(const std::deque<Entry>& entries, const std::string& window) {
  std::uint64_t total = 0;
  for (const Entry& entry : entries) {
    // For an open send this is the announced size, not what has arrived, so its room is reserved
    // from the start.
    if (entry.window == window) total += entry.size;
  }
  return total;
}

// The size of the bytes a transfer holds, in memory, in its memory file or in its staged file.
Result<std::uint64_t> size_of(const PendingTransfer& transfer) {
  // The order matters: an entry with a staged or memory file has an empty `bytes`, whose length
  // would wrongly count as zero.
  if (transfer.staged) return file_size(transfer.staged->fd());
  if (transfer.memory) return file_size(transfer.memory.get());
  return static_cast<std::uint64_t>(transfer.bytes.size());
}

// A transfer's bytes, read from its memory file where it has one.
Result<std::string> bytes_of(PendingTransfer& transfer) {
  // Moves the string out, so the transfer must already be out of the store and not be used for its
  // bytes again.
  if (!transfer.memory) return std::move(transfer.bytes);
  const auto size = file_size(transfer.memory.get());
  if (!size) return Error{size.error()};
  return read_whole(transfer.memory.get(), size.value());
}

}  // namespace

// Expiry happens here and nowhere else: an old entry stays, and can still be taken, until some
// window next asks for room. Callers run this inside the store's lock because it changes both
// queues.
bool ByteTransfers::fits(Store& store, const std::string& window, std::uint64_t size, std::chrono::steady_clock::time_point now) {
  drop_expired(store.pending, now);
  drop_expired(store.sending, now);
  const std::uint64_t held = bytes_of_window(store.pending, window) + bytes_of_window(store.sending, window);
  // Written as a subtraction so that adding a huge `size` cannot wrap round. The first test guards
  // that subtraction, since entries kept with Room::Taken skip this check and may push the total
  // past the bound. With a bound of 100 and 70 held, 30 more fit and 31 do not.
  return held <= kPendingBytesPerWindow && size <= kPendingBytesPerWindow - held;
}

// The common end of every way into `pending`: it fills in size, token and time itself, which is
// why callers leave those fields empty. A refused transfer is destroyed on return, together with
// the descriptor it owns.
Result<std::string> ByteTransfers::keep(PendingTransfer transfer, Room room) {
  const auto size = size_of(transfer);
  if (!size) return Error{size.error()};
  transfer.size = size.value();
  transfer.token = random_uuid();
  transfer.made = now_();
  // Copied now because the transfer is moved into the store before the token is returned.
  const std::string token = transfer.token;
  auto stored = store_.with([&](Store& store) {
    // Under Room::Taken the check is skipped altogether, and with it the dropping of expired
    // entries.
    if (room == Room::Ask && !fits(store, transfer.window, transfer.size, transfer.made)) return false;
    store.pending.push_back(std::move(transfer));
    return true;
  });
  if (!stored) return Error{stored.error()};
  if (!stored.value()) return Error{kBytesWaiting};
  return token;
}

Result<std::string> ByteTransfers::put(const std::string& window, TransferDirection direction, std::string bytes) {
  return keep(PendingTransfer{{}, window, direction, std::move(bytes), {}, std::nullopt, {}, {}});
}

Result<std::string> ByteTransfers::put_file(const std::string& window, UniqueFd memory) {
  return keep(PendingTransfer{{}, window, TransferDirection::ToPage, {}, std::move(memory), std::nullopt, {}, {}});
}

// Finds and erases under one lock, so two requests with the same token cannot both get the entry.
// When nothing matches, the store is left as it was.
template <typename Match>
Result<std::optional<PendingTransfer>> ByteTransfers::take_where(Match match) {
  return store_.with([&](Store& store) -> std::optional<PendingTransfer> {
    const auto found = std::find_if(store.pending.begin(), store.pending.end(), match);
    if (found == store.pending.end()) return std::nullopt;
    PendingTransfer taken = std::move(*found);
    store.pending.erase(found);
    return taken;
  });
}

Result<std::string> ByteTransfers::take(const std::string& window, TransferDirection direction, const std::string& token) {
  // Another window's attempt leaves the entry in place for its owner. Staged bytes are passed over
  // because only take_for_save may claim them. The memory file is read after the lock is released,
  // so a large read does not hold up other transfers.
  auto taken = take_where([&](const PendingTransfer& entry) {
    return entry.token == token && entry.window == window && entry.direction == direction && !entry.staged;
  });
  if (!taken) return Error{taken.error()};
  if (!taken.value()) return Error{kBytesUnavailable};
  return bytes_of(*taken.value());
}

Result<std::pair<std::string, std::uint64_t>> ByteTransfers::pass_on(const std::string& from_window, const std::string& token,
                                                                     const std::string& to_window, std::uint64_t limit) {
  auto taken = take_where([&](const PendingTransfer& entry) {
    return entry.token == token && entry.window == from_window && entry.direction == TransferDirection::FromPage && !entry.staged;
  });
  if (!taken) return Error{taken.error()};
  if (!taken.value()) return Error{kBytesUnavailable};
  PendingTransfer& transfer = *taken.value();
  std::uint64_t size = transfer.bytes.size();
  if (transfer.memory) {
    const auto measured = file_size(transfer.memory.get());
    if (!measured) return Error{measured.error()};
    size = measured.value();
  }
  // The entry has already left the store, so bytes over the limit are dropped rather than given
  // back to the sender. The same happens when keep finds no room for them at `to_window`.
  if (size > limit) return Error{kBytesTooLarge};
  transfer.window = to_window;
  transfer.direction = TransferDirection::ToPage;
  // Gives the transfer a new token and a new age, and counts it against the receiving window; a
  // memory file moves along without being copied.
  auto kept = keep(std::move(transfer));
  if (!kept) return Error{kept.error()};
  return std::pair{std::move(kept.value()), size};
}

Result<SaveBytes> ByteTransfers::take_for_save(const std::string& window, const std::string& token, const std::string& session) {
  auto taken = take_where([&](const PendingTransfer& entry) {
    // A staged file belongs to one destination, so its session must match; bytes held in memory
    // carry no such tie and serve any session.
    return entry.token == token && entry.window == window && entry.direction == TransferDirection::FromPage &&
           (!entry.staged || entry.session == session);
  });
  if (!taken) return Error{taken.error()};
  if (!taken.value()) return Error{kBytesUnavailable};
  if (taken.value()->staged) return SaveBytes{{}, std::move(taken.value()->staged)};
  auto bytes = bytes_of(*taken.value());
  if (!bytes) return Error{bytes.error()};
  return SaveBytes{std::move(bytes.value()), std::nullopt};
}

Result<Descriptor> ByteTransfers::hand_to_page(const std::string& window, const std::string& token) {
  auto taken = take_where([&](const PendingTransfer& entry) {
    // Needs no test for staged files: finish_send is the only place that keeps one, always as
    // FromPage, and pass_on refuses to turn it round.
    return entry.token == token && entry.window == window && entry.direction == TransferDirection::ToPage;
  });
  if (!taken) return Error{taken.error()};
  if (!taken.value()) return Error{kBytesUnavailable};
  PendingTransfer& transfer = *taken.value();
  // Bytes already in a memory file are handed over as they are; only those kept as a string are
  // written to a new one first.
  if (!transfer.memory) {
    transfer.memory = UniqueFd(::memfd_create("tarvo-page-bytes", MFD_CLOEXEC));
    if (!transfer.memory) return Error{system_text(errno)};
    if (auto written = write_all(transfer.memory.get(), transfer.bytes); !written) return Error{written.error()};
  }
  const auto size = file_size(transfer.memory.get());
  if (!size) return Error{size.error()};
  return Descriptor{std::move(transfer.memory), size.value(), {}};
}

Result<Descriptor> ByteTransfers::open_send(const std::string& window, std::uint64_t size, std::optional<StagedFile> staged,
                                            const std::string& session) {
  if (size > kHostBytesLimit) return Error{kBytesTooLarge};
  UniqueFd memory;
  if (!staged) {
    memory = UniqueFd(::memfd_create("tarvo-page-bytes", MFD_CLOEXEC));
    if (!memory) return Error{system_text(errno)};
  }
  // The store keeps one descriptor and the page's process gets a duplicate. Both refer to the same
  // open file, so the host can measure what the page has written while the send is still open.
  UniqueFd handed = staged ? UniqueFd(::fcntl(staged->fd(), F_DUPFD_CLOEXEC, 0)) : memory.duplicate();
  if (!handed) return Error{system_text(errno)};
  OpenSend send{random_uuid(), window, size, 0, std::move(memory), std::move(staged), session, now_()};
  const std::string id = send.id;
  auto stored = store_.with([&](Store& store) {
    // Reserves the whole announced size now. A refusal destroys `send` and the descriptors held
    // here, so nothing of it stays behind.
    if (!fits(store, window, size, send.made)) return false;
    store.sending.push_back(std::move(send));
    return true;
  });
  if (!stored) return Error{stored.error()};
  if (!stored.value()) return Error{kBytesWaiting};
  return Descriptor{std::move(handed), size, id};
}

// `check` runs inside the lock on the stored entry itself, so add_piece can advance `received`
// without racing another report. An empty string means accepted.
template <typename Check>
Status ByteTransfers::check_send(const std::string& window, const std::string& id, Check check) {
  auto checked = store_.with([&](Store& store) -> std::string {
    const auto found = std::find_if(store.sending.begin(), store.sending.end(),
                                    [&](const OpenSend& entry) { return entry.id == id && entry.window == window; });
    if (found == store.sending.end()) return kBytesUnavailable;
    std::string refusal = check(*found);
    if (!refusal.empty()) {
      store.sending.erase(found);
    } else {
      // A send that is still taking pieces is still awaited, however long a large one takes.
      found->made = now_();
    }
    return refusal;
  });
  if (!checked) return Error{checked.error()};
  if (!checked.value().empty()) return Error{checked.value()};
  return ok_status();
}

Status ByteTransfers::add_piece(const std::string& window, const std::string& id, std::uint64_t offset, std::uint64_t length) {
  return check_send(window, id, [&](OpenSend& send) -> std::string {
    if (offset != send.received) return kPieceOutOfOrder;
    // `received` never exceeds `size`, so the subtraction cannot wrap. With 100 announced and 60
    // received, a piece at 60 may have 40 bytes but not 41. Once this passes, `offset + length`
    // below is at most `size` and cannot overflow either.
    if (length > send.size - send.received) return kPiecePastSize;
    const auto size = file_size(send.staged ? send.staged->fd() : send.memory.get());
    // The page's report alone is not enough: the file itself must already reach the end of the
    // piece.
    if (!size || size.value() < offset + length) return kBytesNotWritten;
    send.received += length;
    return {};
  });
}

Status ByteTransfers::rewrite_piece(const std::string& window, const std::string& id, std::uint64_t offset, std::uint64_t length) {
  return check_send(window, id, [&](const OpenSend& send) -> std::string {
    // With 60 bytes received, a rewrite of 50 from offset 10 ends exactly at the limit and passes;
    // 51 would not. `received` stays unchanged, since nothing new arrived.
    return offset <= send.received && length <= send.received - offset ? std::string() : kRewriteUnsent;
  });
}

Result<std::string> ByteTransfers::finish_send(const std::string& window, const std::string& id, bool written,
                                               std::optional<std::uint64_t> held) {
  // The send leaves the queue before anything is checked, so a failed report ends it and cannot be
  // repeated.
  auto taken = store_.with([&](Store& store) -> std::optional<OpenSend> {
    const auto found = std::find_if(store.sending.begin(), store.sending.end(),
                                    [&](const OpenSend& entry) { return entry.id == id && entry.window == window; });
    if (found == store.sending.end()) return std::nullopt;
    OpenSend send = std::move(*found);
    store.sending.erase(found);
    return send;
  });
  if (!taken) return Error{taken.error()};
  if (!taken.value()) return Error{kBytesUnavailable};
  OpenSend& send = *taken.value();
  const int fd = send.staged ? send.staged->fd() : send.memory.get();
  const auto size = file_size(fd);
  // A page that announced 100 as a bound and wrote 80 reports `held` as 80; then both the pieces
  // received and the file's size must be 80. Without `held`, both must equal the 100 announced.
  const std::uint64_t total = held.value_or(send.size);
  if (!written || !size) return Error{kBytesNotWritten};
  if (total > send.size) return Error{kPiecePastSize};
  if (send.received != total) return Error{kBytesShort};
  if (size.value() != total) return Error{kBytesNotWritten};
  // The memory file is kept as it is: a command that hands the bytes on to another page reads none.
  return keep(PendingTransfer{{}, window, TransferDirection::FromPage, {}, std::move(send.memory), std::move(send.staged), send.session, {}},
              Room::Taken);
}

void ByteTransfers::drop_all() {
  (void)store_.with([](Store& store) {
    // Replacing the store destroys the entries in both queues, which releases the descriptors and
    // staged files they own.
    store = Store{};
    return Unit{};
  });
}

// The token decides the meaning along with the method: a POST must come without one and a GET with
// one, and other combinations get 405. Fetching spends the token, so a second GET for it gets 404.
platform::BytesReply answer_bytes_request(Application& app, platform::BytesCall request) {
  auto& transfers = app.states.editor.byte_transfers;
  const auto failure = [](int status, const std::string& sentence) { return platform::BytesReply{status, "text/plain; charset=utf-8", sentence}; };
  if (request.window.empty()) return failure(403, kStrangerWindow);
  if (request.method == "POST" && request.token.empty()) {
    if (request.body.size() > kHostBytesLimit) return failure(413, kBytesTooLarge);
    auto token = transfers.put(request.window, TransferDirection::FromPage, std::move(request.body));
    if (!token) return failure(500, token.error());
    return platform::BytesReply{200, "text/plain; charset=utf-8", token.value()};
  }
  if (request.method == "GET" && !request.token.empty()) {
    auto bytes = transfers.take(request.window, TransferDirection::ToPage, request.token);
    if (!bytes) return failure(404, bytes.error());
    return platform::BytesReply{200, "application/octet-stream", std::move(bytes.value())};
  }
  return failure(405, "Post bytes without a token, or fetch them with one.");
}

// `call.token` means something different at each step: the send's id for Piece, Rewrite and Sent,
// a transfer token for Receive, and, when opening a send, either nothing or the save token of a
// file session.
platform::DescriptorReply answer_descriptor_request(Application& app, platform::DescriptorCall call) {
  using Step = platform::DescriptorCall::Step;
  auto& transfers = app.states.editor.byte_transfers;
  const auto refused = [](const std::string& sentence) { return platform::DescriptorReply{sentence, {}, 0, {}}; };
  if (call.window.empty()) return refused(kStrangerWindow);
  if (call.step == Step::Piece || call.step == Step::Rewrite) {
    auto checked = call.step == Step::Piece ? transfers.add_piece(call.window, call.token, call.offset, call.size)
                                            : transfers.rewrite_piece(call.window, call.token, call.offset, call.size);
    if (!checked) return refused(checked.error());
    // An empty reply means the piece was accepted; a refusal carries its sentence, and the send is
    // gone by then.
    return platform::DescriptorReply{};
  }
  if (call.step == Step::Sent) {
    auto token = transfers.finish_send(call.window, call.token, call.written, call.held);
    if (!token) return refused(token.error());
    return platform::DescriptorReply{{}, {}, 0, std::move(token.value())};
  }
  // Starts as an error only because a Result needs a value; each branch below assigns it or
  // returns.
  Result<Descriptor> descriptor = Error{};
  if (call.step == Step::Receive) {
    descriptor = transfers.hand_to_page(call.window, call.token);
  } else if (call.token.empty()) {
    descriptor = transfers.open_send(call.window, call.size, std::nullopt, {});
  } else {
    // Bytes for a save go straight into the temporary file that will become the destination; only a
    // window that may save has its saves staged, so no other leaves a file beside a destination.
    if (!window_allowed(kSavingWindows, call.window)) return refused(kBytesUnavailable);
    auto session = resolve_save_token(app.states.editor, call.token);
    if (!session) return refused(session.error());
    const auto folder = parent_folder(session.value().path);
    if (!folder) return refused("Missing destination folder.");
    auto staged = StagedFile::create(*folder);
    if (!staged) return refused(staged.error());
    // The save token is stored as the send's session, and take_for_save later compares its own
    // session with it, so both must be the same string.
    descriptor = transfers.open_send(call.window, call.size, std::move(staged.value()), call.token);
  }
  if (!descriptor) return refused(descriptor.error());
  return platform::DescriptorReply{{}, std::move(descriptor.value().fd), descriptor.value().size, std::move(descriptor.value().id)};
}

// The answer changes shape with `by_token`: a bare JSON string of Base64, or an object with the
// single key `token_key`, ready to be merged into a larger answer.
Result<nlohmann::json> bytes_answer(ByteTransfers& transfers, const std::string& window, bool by_token, std::string bytes,
                                    const char* token_key) {
  if (!by_token) return nlohmann::json(base64_encode(bytes));
  auto token = transfers.put(window, TransferDirection::ToPage, std::move(bytes));
  if (!token) return Error{token.error()};
  return nlohmann::json{{token_key, token.value()}};
}

Result<std::string> bytes_of_call(ByteTransfers& transfers, const std::string& window, const std::string& base64,
                                  const std::optional<std::string>& bytes_token) {
  // A token takes precedence, and `base64` is then ignored. Taking spends it, so a command can ask
  // for its bytes only once.
  if (bytes_token) return transfers.take(window, TransferDirection::FromPage, *bytes_token);
  // Measures the encoded text, before any memory goes into decoding it. Base64 uses four
  // characters for three bytes, so the decoded bytes are about a quarter fewer than this limit.
  if (base64.size() > kBase64Limit) return Error{kBytesTooLarge};
  return base64_decode(base64);
}

}  // namespace tarvo_slidora
