#include "byte_transfers.h"

#include <algorithm>

#include "application.h"
#include "codec.h"

namespace tarvo_slidora {

namespace {

// Bytes nobody came for are not kept for long, and a window cannot pile them up: each window keeps
// its newest few, and nothing stays past the age limit.
constexpr std::size_t kPendingPerWindow = 2;
constexpr auto kPendingAge = std::chrono::minutes(10);
static_assert(kHostBytesLimit == kBase64Limit, "a posted body may be as long as the Base64 text it replaces");

}  // namespace

Result<std::string> ByteTransfers::put(const std::string& window, TransferDirection direction, std::string bytes) {
  const std::string token = random_uuid();
  const auto now = std::chrono::steady_clock::now();
  auto stored = pending_.with([&](std::deque<PendingTransfer>& pending) {
    std::erase_if(pending, [&](const PendingTransfer& entry) { return now - entry.made > kPendingAge; });
    const auto same_window = [&](const PendingTransfer& entry) { return entry.window == window; };
    while (static_cast<std::size_t>(std::count_if(pending.begin(), pending.end(), same_window)) >= kPendingPerWindow) {
      pending.erase(std::find_if(pending.begin(), pending.end(), same_window));
    }
    pending.push_back(PendingTransfer{token, window, direction, std::move(bytes), now});
    return Unit{};
  });
  if (!stored) return Error{stored.error()};
  return token;
}

Result<std::string> ByteTransfers::take(const std::string& window, TransferDirection direction, const std::string& token) {
  auto taken = pending_.with([&](std::deque<PendingTransfer>& pending) -> std::optional<std::string> {
    const auto found = std::find_if(pending.begin(), pending.end(), [&](const PendingTransfer& entry) {
      return entry.token == token && entry.window == window && entry.direction == direction;
    });
    if (found == pending.end()) return std::nullopt;
    std::string bytes = std::move(found->bytes);
    pending.erase(found);
    return bytes;
  });
  if (!taken) return Error{taken.error()};
  if (!taken.value()) return Error{kBytesUnavailable};
  return std::move(*taken.value());
}

platform::BytesReply answer_bytes_request(Application& app, platform::BytesCall request) {
  auto& transfers = app.states.editor.byte_transfers;
  const auto failure = [](int status, const std::string& sentence) { return platform::BytesReply{status, "text/plain; charset=utf-8", sentence}; };
  if (request.window.empty()) return failure(403, "Only the application's own windows may transfer bytes.");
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

Result<nlohmann::json> bytes_answer(ByteTransfers& transfers, const std::string& window, bool by_token, std::string bytes,
                                    const char* token_key) {
  if (!by_token) return nlohmann::json(base64_encode(bytes));
  auto token = transfers.put(window, TransferDirection::ToPage, std::move(bytes));
  if (!token) return Error{token.error()};
  return nlohmann::json{{token_key, token.value()}};
}

Result<std::string> bytes_of_call(ByteTransfers& transfers, const std::string& window, const std::string& base64,
                                  const std::optional<std::string>& bytes_token) {
  if (bytes_token) return transfers.take(window, TransferDirection::FromPage, *bytes_token);
  if (base64.size() > kBase64Limit) return Error{kBytesTooLarge};
  return base64_decode(base64);
}

}  // namespace tarvo_slidora
