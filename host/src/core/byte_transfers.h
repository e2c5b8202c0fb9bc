// Large byte payloads between a page and the host without Base64 or JSON text. A page posts the
// bytes to the asset origin and gets a token for them, which a command then carries; a command puts
// bytes up under a token that its answer carries, and the page fetches them. Each token is random,
// good for one use, and only for the window that it was made for.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "poison_lock.h"
#include "project_archive.h"
#include "result.h"

namespace tarvo_slidora {

struct Application;

inline constexpr const char* kBytesTooLarge = "The file exceeds 256 MB.";
inline constexpr const char* kBytesUnavailable = "The transferred bytes are no longer available.";

enum class TransferDirection { FromPage, ToPage };

struct PendingTransfer {
  std::string token;
  std::string window;
  TransferDirection direction;
  std::string bytes;
  std::chrono::steady_clock::time_point made;
};

class ByteTransfers {
 public:
  // Keeps the bytes under a new token for `window` and answers the token.
  Result<std::string> put(const std::string& window, TransferDirection direction, std::string bytes);
  // Takes the bytes out, so a token works once; another window's or another direction's token, or
  // one already used or dropped, gives kBytesUnavailable.
  Result<std::string> take(const std::string& window, TransferDirection direction, const std::string& token);

 private:
  PoisonLock<std::deque<PendingTransfer>> pending_;
};

// A post to kHostBytesPath keeps the body and answers its token as text; a fetch
// of kHostBytesPath + token answers the bytes of a ToPage token. Failures answer a status with the error
// sentence as text.
platform::BytesReply answer_bytes_request(Application& app, platform::BytesCall request);

// The bytes a command answers its page with: Base64 text, or, when the page asked for them by token,
// an object naming under `token_key` the token it fetches them with.
Result<nlohmann::json> bytes_answer(ByteTransfers& transfers, const std::string& window, bool by_token, std::string bytes,
                                    const char* token_key);

// The bytes a command was handed: its Base64 text, or the page's posted bytes when it names a token.
Result<std::string> bytes_of_call(ByteTransfers& transfers, const std::string& window, const std::string& base64,
                                  const std::optional<std::string>& bytes_token);

}  // namespace tarvo_slidora
