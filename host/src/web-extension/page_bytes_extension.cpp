// The program's web process extension. It gives the main frame of the program's own pages one frozen
// object whose functions move a page's large payloads through file descriptors the host hands
// out, one for each transfer, instead of through the asset origin 8 KiB at a time, and hash them:
//   receive(token)      resolves an ArrayBuffer holding the bytes a command left under the token;
//   send(bytes, save)   writes a Uint8Array's bytes into the descriptor the host hands out (for a
//                       save, the temporary file that becomes the destination) and resolves the token
//                       a command then carries;
//   sha256(bytes)       answers the SHA-256 of a Uint8Array's bytes as lowercase hex, read where they
//                       lie: the engine's own digest runs several times slower and copies them first.
// The page asks first and the host answers in the reply, so a descriptor never arrives unasked.
// Buffers are made by the page's own ArrayBuffer constructor and filled in place: memory of the
// extension's own cannot be handed to JavaScriptCore as a buffer.
#include <gio/gunixfdlist.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gtk/page_bytes_messages.h"

namespace {

namespace messages = tarvo_slidora::page_bytes;

constexpr const char* kNotTransferred = "The bytes could not be transferred.";

struct Extension {
  WebKitWebExtension* extension = nullptr;
  std::string origin;
};
Extension& self() {
  static Extension extension;
  return extension;
}

// One call of the page's, and the promise it waits on.
struct Call {
  explicit Call(JSCContext* context, guint64 page) : context(JSC_CONTEXT(g_object_ref(context))), page(page) {}
  ~Call() {
    for (JSCValue* value : {resolve, reject, bytes}) {
      if (value) g_object_unref(value);
    }
    g_object_unref(context);
  }
  JSCContext* context;
  guint64 page;
  JSCValue* resolve = nullptr;
  JSCValue* reject = nullptr;
  JSCValue* bytes = nullptr;  // send: the page's Uint8Array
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

// Moves `size` bytes between memory and the descriptor from its start; false when the file cannot.
bool copy_through(int fd, char* data, std::uint64_t size, bool into_file) {
  std::uint64_t done = 0;
  while (done < size) {
    const ssize_t moved = into_file ? ::pwrite(fd, data + done, size - done, static_cast<off_t>(done))
                                    : ::pread(fd, data + done, size - done, static_cast<off_t>(done));
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) return false;
    done += static_cast<std::uint64_t>(moved);
  }
  return true;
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
  const bool read = length == answer.size && (length == 0 || copy_through(answer.fd, data, length, false));
  ::close(answer.fd);
  read ? resolve(*call, buffer) : reject(*call, kNotTransferred);
  g_object_unref(buffer);
}

void sent(std::unique_ptr<Call> call, Answer answer) {
  if (!answer.error.empty()) return reject(*call, answer.error);
  JSCValue* token = jsc_value_new_string(call->context, answer.token.c_str());
  resolve(*call, token);
  g_object_unref(token);
}

// The host's descriptor for the page's bytes: they are written, and the host told whether all were.
void send_ready(std::unique_ptr<Call> call, Answer answer) {
  if (!answer.error.empty() || answer.fd < 0) {
    if (answer.fd >= 0) ::close(answer.fd);
    return reject(*call, answer.error.empty() ? kNotTransferred : answer.error);
  }
  gsize length = 0;
  auto* data = static_cast<char*>(jsc_value_typed_array_get_data(call->bytes, &length));
  const bool written = length == answer.size && (length == 0 || copy_through(answer.fd, data, length, true));
  ::close(answer.fd);
  WebKitUserMessage* report = webkit_user_message_new(messages::kSent, g_variant_new(messages::kSentType, answer.token.c_str(), written));
  ask_host(std::move(call), report, sent);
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

JSCValue* send_bytes(JSCValue* bytes, JSCValue* save, gpointer page) {
  auto call = std::make_unique<Call>(jsc_value_get_context(bytes), page_of(page));
  JSCValue* promise = promise_for(call.get());
  if (!jsc_value_is_typed_array(bytes) || jsc_value_typed_array_get_type(bytes) != JSC_TYPED_ARRAY_UINT8) {
    reject(*call, "Only a Uint8Array can be sent.");
    return promise;
  }
  call->bytes = JSC_VALUE(g_object_ref(bytes));
  gchar* session = jsc_value_is_string(save) ? jsc_value_to_string(save) : nullptr;
  WebKitUserMessage* message = webkit_user_message_new(
      messages::kSend, g_variant_new(messages::kSendType, static_cast<guint64>(jsc_value_typed_array_get_size(bytes)), session ? session : ""));
  g_free(session);
  ask_host(std::move(call), message, send_ready);
  return promise;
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
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int at = 0; at < size; ++at) {
    hex += kHex[digest[at] >> 4];
    hex += kHex[digest[at] & 0xf];
  }
  return jsc_value_new_string(context, hex.c_str());
}

// Only the main frame of a page of the program's own origin gets the object; other frames, and
// pages of other origins (blob: documents among them), get nothing.
void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  const char* uri = webkit_frame_get_uri(frame);
  if (!webkit_frame_is_main_frame(frame) || !uri || std::string(uri).rfind(self().origin + "/", 0) != 0) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* object = jsc_value_new_object(context, nullptr, nullptr);
  JSCValue* receive = jsc_value_new_function(context, "receive", G_CALLBACK(receive_bytes), page_data(page), nullptr,
                                             JSC_TYPE_VALUE, 1, JSC_TYPE_VALUE);
  JSCValue* send = jsc_value_new_function(context, "send", G_CALLBACK(send_bytes), page_data(page), nullptr,
                                          JSC_TYPE_VALUE, 2, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  JSCValue* sha256 = jsc_value_new_function(context, "sha256", G_CALLBACK(sha256_hex), nullptr, nullptr,
                                            JSC_TYPE_VALUE, 1, JSC_TYPE_VALUE);
  jsc_value_object_set_property(object, "receive", receive);
  jsc_value_object_set_property(object, "send", send);
  jsc_value_object_set_property(object, "sha256", sha256);
  JSCValue* freeze = jsc_context_evaluate(context, "Object.freeze", -1);
  g_object_unref(jsc_value_function_call(freeze, JSC_TYPE_VALUE, object, G_TYPE_NONE));
  JSCValue* global = jsc_context_get_global_object(context);
  jsc_value_object_define_property_data(global, messages::kObjectName, static_cast<JSCValuePropertyFlags>(0), object);
  for (JSCValue* value : {global, freeze, sha256, send, receive, object}) g_object_unref(value);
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
