// An async function body run in a web view's page, its answer handed back as JSON text.
#pragma once

#include <functional>
#include <string>

#include <webkit2/webkit2.h>

#include "platform/platform.h"

namespace tarvo_slidora::platform {

// `done` gets the answer as JSON ("null" for none), or the script's error; it runs while the view
// still exists, since the call holds it.
void call_page_function(WebKitWebView* view, const std::string& function_body, std::function<void(Result<std::string>)> done);

}  // namespace tarvo_slidora::platform
