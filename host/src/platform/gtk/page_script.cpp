/*
 * Runs a script and passes its outcome to the caller's callback, which crosses WebKit's C
 * interface as a raw heap pointer that the completion lambda takes back.
 */
#include "platform/gtk/page_script.h"

#include <memory>
#include <utility>

namespace tarvo_slidora::platform {

void call_page_function(WebKitWebView* view, const std::string& function_body, std::function<void(Result<std::string>)> done) {
  auto* callback = new std::function<void(Result<std::string>)>(std::move(done));
  // The length -1 makes WebKit read the body up to its first NUL byte.
  webkit_web_view_call_async_javascript_function(
      view, function_body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer raw) {
        // Owns the callback again, so both the error return and the normal end free it.
        std::unique_ptr<std::function<void(Result<std::string>)>> done(static_cast<std::function<void(Result<std::string>)>*>(raw));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (!value) {
          (*done)(Error{error ? error->message : "The script failed."});
          if (error) g_error_free(error);
          return;
        }
        // A body that returns nothing settles as undefined, which has no JSON form: `json` stays
        // null and the answer becomes "null".
        char* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
        (*done)(std::string(json ? json : "null"));
        g_free(json);
        g_object_unref(value);
      },
      callback);
}

}  // namespace tarvo_slidora::platform
