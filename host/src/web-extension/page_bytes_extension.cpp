// The program's web process extension. It gives the main frame of the program's own pages one frozen
// object whose functions move a page's large payloads through file descriptors the host hands
// out, one for each transfer, instead of through the asset origin 8 KiB at a time, and hash them:
//   receive(token)            resolves an ArrayBuffer holding the bytes a command left under the token;
//   openSend(size, save)      resolves the id of a new send of `size` bytes into the descriptor the
//                             host hands out (for a save, the temporary file that becomes the
//                             destination);
//   sendPiece(id, bytes, digest)
//                             writes a Uint8Array's bytes next in the send before it returns, so the
//                             page may fill the same buffer again, and resolves once the host has
//                             checked the piece; with a digest's handle, the bytes are added to that
//                             digest as they are written;
//   rewriteSend(id, offset, bytes)
//                             writes bytes again at `offset`, within those already sent (a header
//                             whose fields are known only once what follows it was written);
//   finishSend(id, complete, size)
//                             ends the send and resolves the token a command then carries; a send
//                             ended incomplete is dropped by the host with its file. `size` says how
//                             many bytes a send holds whose size the page announced only as a bound;
//   sha256(bytes)             answers the SHA-256 of a Uint8Array's bytes as lowercase hex, read where
//                             they lie: the engine's own digest runs several times slower and copies
//                             them first;
//   startDigest(), finishDigest(digest)
//                             the SHA-256 (hex), CRC-32 and size of the pieces sent with the digest.
// The page asks first and the host answers in the reply, so a descriptor never arrives unasked.
// Buffers are made by the page's own ArrayBuffer constructor and filled in place: memory of the
// extension's own cannot be handed to JavaScriptCore as a buffer.
#include <gio/gunixfdlist.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/gtk/page_bytes_messages.h"

namespace {

namespace messages = tarvo_slidora::page_bytes;

constexpr const char* kNotTransferred = "The bytes could not be transferred.";
constexpr const char* kNoDigest = "No such digest is open.";

// A send the page is writing: the host's descriptor, the bytes announced and how many went into it.
struct OpenSend {
  int fd = -1;
  guint64 size = 0;
  guint64 written = 0;
  std::string failure;  // why the send can take no more bytes, once it cannot
};

// Bytes handed over in pieces to be hashed and summed.
struct Digest {
  EVP_MD_CTX* sha256 = nullptr;
  uLong crc32 = 0;
  guint64 size = 0;
};

struct Extension {
  WebKitWebExtension* extension = nullptr;
  std::string origin;
  std::map<std::string, OpenSend> sends;  // by the id the host gave each
  std::map<int, Digest> digests;
  int next_digest = 1;
};
Extension& self() {
  static Extension extension;
  return extension;
}

// One call of the page's, and the promise it waits on.
struct Call {
  explicit Call(JSCContext* context, guint64 page) : context(JSC_CONTEXT(g_object_ref(context))), page(page) {}
  ~Call() {
    for (JSCValue* value : {resolve, reject}) {
      if (value) g_object_unref(value);
    }
    g_object_unref(context);
  }
  JSCContext* context;
  guint64 page;
  JSCValue* resolve = nullptr;
  JSCValue* reject = nullptr;
};

// The host's reply: its error sentence (empty when granted), token, size and descriptor.
struct Answer {
  std::string error;
  std::string token;
  guint64 size = 0;
  int fd = -1;
};

JSCValue* promise_for(Call* call) {
  JSCValue* constructor = jsc_context_get_value(call->context, "Promise");
  JSCValue* executor = jsc_value_new_function(
      call->context, nullptr, G_CALLBACK(+[](JSCValue* resolve, JSCValue* reject, gpointer raw) {
        auto* call = static_cast<Call*>(raw);
        call->resolve = JSC_VALUE(g_object_ref(resolve));
        call->reject = JSC_VALUE(g_object_ref(reject));
      }),
      call, nullptr, G_TYPE_NONE, 2, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  JSCValue* promise = jsc_value_constructor_call(constructor, JSC_TYPE_VALUE, executor, G_TYPE_NONE);
  g_object_unref(executor);
  g_object_unref(constructor);
  return promise;
}

void resolve(const Call& call, JSCValue* value) {
  if (call.resolve) g_object_unref(jsc_value_function_call(call.resolve, JSC_TYPE_VALUE, value, G_TYPE_NONE));
}

void reject(const Call& call, const std::string& sentence) {
  if (!call.reject) return;
  JSCValue* constructor = jsc_context_get_value(call.context, "Error");
  JSCValue* error = jsc_value_constructor_call(constructor, G_TYPE_STRING, sentence.c_str(), G_TYPE_NONE);
  g_object_unref(jsc_value_function_call(call.reject, JSC_TYPE_VALUE, error, G_TYPE_NONE));
  g_object_unref(error);
  g_object_unref(constructor);
}

// Sends one message to the host; `done` gets the call back with the host's answer.
void ask_host(std::unique_ptr<Call> call, WebKitUserMessage* message, void (*done)(std::unique_ptr<Call>, Answer)) {
  WebKitWebPage* page = webkit_web_extension_get_page(self().extension, call->page);
  if (!page) {
    g_object_ref_sink(message);
    g_object_unref(message);
    reject(*call, kNotTransferred);
    return;
  }
  struct Pending {
    std::unique_ptr<Call> call;
    void (*done)(std::unique_ptr<Call>, Answer);
  };
  webkit_web_page_send_message_to_view(
      page, message, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer raw) {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(raw));
        Answer answer;
        WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, nullptr);
        GVariant* parameters = reply ? webkit_user_message_get_parameters(reply) : nullptr;
        if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(messages::kReplyType))) {
          const gchar* error = nullptr;
          const gchar* token = nullptr;
          g_variant_get(parameters, "(&s&st)", &error, &token, &answer.size);
          answer.error = error;
          answer.token = token;
        } else {
          answer.error = kNotTransferred;
        }
        GUnixFDList* descriptors = reply ? webkit_user_message_get_fd_list(reply) : nullptr;
        if (descriptors && g_unix_fd_list_get_length(descriptors) > 0) answer.fd = g_unix_fd_list_get(descriptors, 0, nullptr);
        if (reply) g_object_unref(reply);
        pending->done(std::move(pending->call), std::move(answer));
      },
      new Pending{std::move(call), done});
}

// Moves `size` bytes between memory and the descriptor from `offset`; answers nothing, or why the
// file could not take or give them (the system's text, such as a full disk's).
std::string copy_through(int fd, char* data, std::uint64_t size, bool into_file, std::uint64_t offset = 0) {
  std::uint64_t done = 0;
  while (done < size) {
    const ssize_t moved = into_file ? ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done))
                                    : ::pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) return g_strerror(errno);
    if (moved == 0) return kNotTransferred;
    done += static_cast<std::uint64_t>(moved);
  }
  return {};
}

// A new buffer's pages are faulted in one by one as the bytes arrive, which on a busy machine costs
// more than the reading; large pages where the system allows them, faulted in at once, cost far less.
void prepare_memory(char* data, std::size_t length) {
  const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + length) & ~(page - 1);
  if (end <= start) return;
  ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

void received(std::unique_ptr<Call> call, Answer answer) {
  if (!answer.error.empty() || answer.fd < 0) {
    if (answer.fd >= 0) ::close(answer.fd);
    reject(*call, answer.error.empty() ? kNotTransferred : answer.error);
    return;
  }
  JSCValue* constructor = jsc_context_get_value(call->context, "ArrayBuffer");
  JSCValue* buffer = jsc_value_constructor_call(constructor, G_TYPE_DOUBLE, static_cast<double>(answer.size), G_TYPE_NONE);
  g_object_unref(constructor);
  // A buffer too large for the page's memory throws a RangeError; the page sees its message.
  if (JSCException* exception = jsc_context_get_exception(call->context)) {
    const std::string message = jsc_exception_get_message(exception);
    jsc_context_clear_exception(call->context);
    g_object_unref(buffer);
    ::close(answer.fd);
    reject(*call, message);
    return;
  }
  gsize length = 0;
  auto* data = static_cast<char*>(jsc_value_array_buffer_get_data(buffer, &length));
  prepare_memory(data, length);
  const std::string failure = length != answer.size ? kNotTransferred : copy_through(answer.fd, data, length, false);
  ::close(answer.fd);
  failure.empty() ? resolve(*call, buffer) : reject(*call, failure);
  g_object_unref(buffer);
}

// The host's answer that resolves the page's call with its token (an open send's id, or the token
// of a finished one), or with nothing where it only checked a piece.
void granted(std::unique_ptr<Call> call, Answer answer) {
  if (!answer.error.empty()) return reject(*call, answer.error);
  JSCValue* value = answer.token.empty() ? jsc_value_new_undefined(call->context) : jsc_value_new_string(call->context, answer.token.c_str());
  resolve(*call, value);
  g_object_unref(value);
}

// The host's descriptor for a new send, kept under the id the host gave it until the send ends.
void send_opened(std::unique_ptr<Call> call, Answer answer) {
  if (!answer.error.empty() || answer.fd < 0) {
    if (answer.fd >= 0) ::close(answer.fd);
    return reject(*call, answer.error.empty() ? kNotTransferred : answer.error);
  }
  self().sends[answer.token] = OpenSend{answer.fd, answer.size, 0, {}};
  granted(std::move(call), std::move(answer));
}

bool is_bytes(JSCValue* value) {
  return jsc_value_is_typed_array(value) && jsc_value_typed_array_get_type(value) == JSC_TYPED_ARRAY_UINT8;
}

std::string text_of(JSCValue* value) {
  gchar* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

gpointer page_data(WebKitWebPage* page) { return reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(webkit_web_page_get_id(page))); }
guint64 page_of(gpointer data) { return static_cast<guint64>(reinterpret_cast<std::uintptr_t>(data)); }

JSCValue* receive_bytes(JSCValue* token, gpointer page) {
  auto call = std::make_unique<Call>(jsc_value_get_context(token), page_of(page));
  JSCValue* promise = promise_for(call.get());
  gchar* text = jsc_value_to_string(token);
  WebKitUserMessage* message = webkit_user_message_new(messages::kReceive, g_variant_new(messages::kReceiveType, text ? text : ""));
  g_free(text);
  ask_host(std::move(call), message, received);
  return promise;
}

JSCValue* open_send(JSCValue* size, JSCValue* save, gpointer page) {
  auto call = std::make_unique<Call>(jsc_value_get_context(size), page_of(page));
  JSCValue* promise = promise_for(call.get());
  const double length = jsc_value_is_number(size) ? jsc_value_to_double(size) : -1;
  if (!(length >= 0) || length != static_cast<double>(static_cast<guint64>(length))) {
    reject(*call, "A send needs the number of its bytes.");
    return promise;
  }
  WebKitUserMessage* message = webkit_user_message_new(
      messages::kSend, g_variant_new(messages::kSendType, static_cast<guint64>(length), text_of(save).c_str()));
  ask_host(std::move(call), message, send_opened);
  return promise;
}

// A call on an open send: its promise, the send's key, and the send, null once the call is refused
// for naming none.
struct SendCall {
  std::unique_ptr<Call> call;
  JSCValue* promise;
  std::string key;
  OpenSend* send;
};

SendCall send_call(JSCValue* id, gpointer page) {
  auto call = std::make_unique<Call>(jsc_value_get_context(id), page_of(page));
  JSCValue* promise = promise_for(call.get());
  std::string key = text_of(id);
  const auto found = self().sends.find(key);
  OpenSend* send = found != self().sends.end() ? &found->second : nullptr;
  if (send == nullptr) reject(*call, kNotTransferred);
  return {std::move(call), promise, std::move(key), send};
}

// The digest a page's handle names, or none.
Digest* digest_of(JSCValue* handle) {
  const auto found = jsc_value_is_number(handle) ? self().digests.find(jsc_value_to_int32(handle)) : self().digests.end();
  return found != self().digests.end() ? &found->second : nullptr;
}

// Adds bytes to a digest; false when the hash fails.
bool add_to_digest(Digest& digest, const unsigned char* data, gsize length) {
  // zlib sums at most 4 GiB a call; a piece is far smaller, but the bound costs nothing.
  for (gsize at = 0; at < length;) {
    const uInt step = static_cast<uInt>(std::min<gsize>(length - at, 1u << 30));
    digest.crc32 = crc32(digest.crc32, data + at, step);
    at += step;
  }
  if (length > 0 && EVP_DigestUpdate(digest.sha256, data, length) != 1) return false;
  digest.size += length;
  return true;
}

// The piece is in the file before the call returns, and in the digest the page names, if any; the
// host is told where it lies and checks it.
JSCValue* send_piece(JSCValue* id, JSCValue* bytes, JSCValue* digest_handle, gpointer page) {
  auto [call, promise, key, named] = send_call(id, page);
  if (named == nullptr) return promise;
  if (!is_bytes(bytes)) {
    reject(*call, "Only a Uint8Array can be sent.");
    return promise;
  }
  const bool digested = !jsc_value_is_undefined(digest_handle);
  Digest* digest = digested ? digest_of(digest_handle) : nullptr;
  if (digested && digest == nullptr) {
    reject(*call, kNoDigest);
    return promise;
  }
  OpenSend& send = *named;
  gsize length = 0;
  auto* data = static_cast<char*>(jsc_value_typed_array_get_data(bytes, &length));
  if (send.failure.empty() && digest && !add_to_digest(*digest, reinterpret_cast<const unsigned char*>(data), length)) {
    send.failure = kNotTransferred;
  }
  if (send.failure.empty()) send.failure = copy_through(send.fd, data, length, true, send.written);
  if (!send.failure.empty()) {
    reject(*call, send.failure);
    return promise;
  }
  const guint64 offset = send.written;
  send.written += length;
  WebKitUserMessage* message =
      webkit_user_message_new(messages::kPiece, g_variant_new(messages::kPieceType, key.c_str(), offset, static_cast<guint64>(length)));
  ask_host(std::move(call), message, granted);
  return promise;
}

// Bytes written again within those already sent; the host is told where they lie and checks it.
JSCValue* rewrite_send(JSCValue* id, JSCValue* at, JSCValue* bytes, gpointer page) {
  auto [call, promise, key, named] = send_call(id, page);
  if (named == nullptr) return promise;
  const double offset = jsc_value_is_number(at) ? jsc_value_to_double(at) : -1;
  if (!is_bytes(bytes) || !(offset >= 0) || offset != static_cast<double>(static_cast<guint64>(offset))) {
    reject(*call, "Only a Uint8Array can be written again, at the number of a byte already sent.");
    return promise;
  }
  OpenSend& send = *named;
  gsize length = 0;
  auto* data = static_cast<char*>(jsc_value_typed_array_get_data(bytes, &length));
  const auto from = static_cast<guint64>(offset);
  if (send.failure.empty() && (from > send.written || length > send.written - from)) send.failure = kNotTransferred;
  if (send.failure.empty()) send.failure = copy_through(send.fd, data, length, true, from);
  if (!send.failure.empty()) {
    reject(*call, send.failure);
    return promise;
  }
  WebKitUserMessage* message =
      webkit_user_message_new(messages::kRewrite, g_variant_new(messages::kRewriteType, key.c_str(), from, static_cast<guint64>(length)));
  ask_host(std::move(call), message, granted);
  return promise;
}

JSCValue* finish_send(JSCValue* id, JSCValue* complete, JSCValue* size, gpointer page) {
  auto [call, promise, key, send] = send_call(id, page);
  if (send == nullptr) return promise;
  const bool written = jsc_value_to_boolean(complete) && send->failure.empty();
  const guint64 held = jsc_value_is_number(size) ? static_cast<guint64>(std::max(0.0, jsc_value_to_double(size))) : send->size;
  ::close(send->fd);
  self().sends.erase(key);
  WebKitUserMessage* report = webkit_user_message_new(messages::kSent, g_variant_new(messages::kSentType, key.c_str(), written, held));
  ask_host(std::move(call), report, granted);
  return promise;
}

JSCValue* hex_digest(JSCContext* context, const unsigned char* digest, unsigned int size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int at = 0; at < size; ++at) {
    hex += kHex[digest[at] >> 4];
    hex += kHex[digest[at] & 0xf];
  }
  return jsc_value_new_string(context, hex.c_str());
}

JSCValue* sha256_hex(JSCValue* bytes, gpointer) {
  JSCContext* context = jsc_value_get_context(bytes);
  if (!jsc_value_is_typed_array(bytes) || jsc_value_typed_array_get_type(bytes) != JSC_TYPED_ARRAY_UINT8) {
    jsc_context_throw(context, "Only a Uint8Array can be hashed.");
    return jsc_value_new_undefined(context);
  }
  gsize length = 0;
  const auto* data = static_cast<const unsigned char*>(jsc_value_typed_array_get_data(bytes, &length));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(length ? data : digest, length, digest, &size, EVP_sha256(), nullptr) != 1) {
    jsc_context_throw(context, "The bytes could not be hashed.");
    return jsc_value_new_undefined(context);
  }
  return hex_digest(context, digest, size);
}

JSCValue* start_digest(gpointer) {
  JSCContext* context = jsc_context_get_current();
  EVP_MD_CTX* sha256 = EVP_MD_CTX_new();
  if (!sha256 || EVP_DigestInit_ex(sha256, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(sha256);
    jsc_context_throw(context, "The bytes could not be hashed.");
    return jsc_value_new_undefined(context);
  }
  const int handle = self().next_digest++;
  self().digests[handle] = Digest{sha256, crc32(0L, Z_NULL, 0), 0};
  return jsc_value_new_number(context, handle);
}

// Answers { sha256, crc32, size } and lets the digest go, whatever it answers.
JSCValue* finish_digest(JSCValue* handle, gpointer) {
  JSCContext* context = jsc_value_get_context(handle);
  Digest* digest = digest_of(handle);
  if (!digest) {
    jsc_context_throw(context, kNoDigest);
    return jsc_value_new_undefined(context);
  }
  unsigned char sha256[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  const bool hashed = EVP_DigestFinal_ex(digest->sha256, sha256, &size) == 1;
  const Digest finished = *digest;
  EVP_MD_CTX_free(digest->sha256);
  self().digests.erase(jsc_value_to_int32(handle));
  if (!hashed) {
    jsc_context_throw(context, "The bytes could not be hashed.");
    return jsc_value_new_undefined(context);
  }
  JSCValue* result = jsc_value_new_object(context, nullptr, nullptr);
  JSCValue* hex = hex_digest(context, sha256, size);
  JSCValue* crc = jsc_value_new_number(context, static_cast<double>(finished.crc32));
  JSCValue* length = jsc_value_new_number(context, static_cast<double>(finished.size));
  jsc_value_object_set_property(result, "sha256", hex);
  jsc_value_object_set_property(result, "crc32", crc);
  jsc_value_object_set_property(result, "size", length);
  for (JSCValue* value : {hex, crc, length}) g_object_unref(value);
  return result;
}

// Only the main frame of a page of the program's own origin gets the object; other frames, and
// pages of other origins (blob: documents among them), get nothing.
void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  const char* uri = webkit_frame_get_uri(frame);
  if (!webkit_frame_is_main_frame(frame) || !uri || std::string(uri).rfind(self().origin + "/", 0) != 0) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* object = jsc_value_new_object(context, nullptr, nullptr);
  // A call with fewer arguments than the function takes hands it undefined for the others.
  const auto add = [&](const char* name, GCallback callback, gpointer data, guint parameters) {
    JSCValue* function =
        parameters == 0   ? jsc_value_new_function(context, name, callback, data, nullptr, JSC_TYPE_VALUE, 0)
        : parameters == 1 ? jsc_value_new_function(context, name, callback, data, nullptr, JSC_TYPE_VALUE, 1, JSC_TYPE_VALUE)
        : parameters == 2 ? jsc_value_new_function(context, name, callback, data, nullptr, JSC_TYPE_VALUE, 2, JSC_TYPE_VALUE, JSC_TYPE_VALUE)
                          : jsc_value_new_function(context, name, callback, data, nullptr, JSC_TYPE_VALUE, 3, JSC_TYPE_VALUE, JSC_TYPE_VALUE,
                                                   JSC_TYPE_VALUE);
    jsc_value_object_set_property(object, name, function);
    g_object_unref(function);
  };
  add("receive", G_CALLBACK(receive_bytes), page_data(page), 1);
  add("openSend", G_CALLBACK(open_send), page_data(page), 2);
  add("sendPiece", G_CALLBACK(send_piece), page_data(page), 3);
  add("rewriteSend", G_CALLBACK(rewrite_send), page_data(page), 3);
  add("finishSend", G_CALLBACK(finish_send), page_data(page), 3);
  add("sha256", G_CALLBACK(sha256_hex), nullptr, 1);
  add("startDigest", G_CALLBACK(start_digest), nullptr, 0);
  add("finishDigest", G_CALLBACK(finish_digest), nullptr, 1);
  JSCValue* freeze = jsc_context_evaluate(context, "Object.freeze", -1);
  g_object_unref(jsc_value_function_call(freeze, JSC_TYPE_VALUE, object, G_TYPE_NONE));
  JSCValue* global = jsc_context_get_global_object(context);
  jsc_value_object_define_property_data(global, messages::kObjectName, static_cast<JSCValuePropertyFlags>(0), object);
  for (JSCValue* value : {global, freeze, object}) g_object_unref(value);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension, const GVariant* data) {
  auto* origin = const_cast<GVariant*>(data);
  if (!origin || !g_variant_is_of_type(origin, G_VARIANT_TYPE_STRING)) return;
  self().extension = extension;
  self().origin = g_variant_get_string(origin, nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared), nullptr);
}
