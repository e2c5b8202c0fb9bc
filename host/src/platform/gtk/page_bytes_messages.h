// The messages between the host and its web process extension (host/src/web-extension/), which moves
// a page's large payloads through file descriptors. The page asks, the host answers each message
// with one reply of kReplyType (error sentence, token, size), and a descriptor beside it where it
// hands one out.
#pragma once

namespace tarvo_slidora::page_bytes {

// The extension's folder, beside the program.
inline constexpr const char* kFolder = "web-extensions";
// The one object the extension gives the main frame of the program's own pages.
inline constexpr const char* kObjectName = "TarvoPageBytes";

inline constexpr const char* kReceive = "tarvo-bytes-receive";  // (s token): the bytes a command left
inline constexpr const char* kSend = "tarvo-bytes-send";        // (t size, s save token or ""): room for the page's bytes
inline constexpr const char* kPiece = "tarvo-bytes-piece";      // (s send id, t offset, t length): the next piece is written
inline constexpr const char* kRewrite = "tarvo-bytes-rewrite";  // (s send id, t offset, t length): earlier bytes are written again
inline constexpr const char* kSent = "tarvo-bytes-sent";        // (s send id, b all written, t bytes held): the token a command carries
inline constexpr const char* kReceiveType = "(s)";
inline constexpr const char* kSendType = "(ts)";
inline constexpr const char* kPieceType = "(stt)";
inline constexpr const char* kRewriteType = "(stt)";
inline constexpr const char* kSentType = "(sbt)";
inline constexpr const char* kReplyType = "(sst)";

}  // namespace tarvo_slidora::page_bytes
