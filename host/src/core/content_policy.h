// The content security policy every HTML page is served with.
#pragma once

#include <string>
#include <vector>

namespace tarvo_slidora {

// The directives as configured, before any script hash is added.
const std::string& base_content_policy();

// The policy of one page: script-src extended by the hash sources of the page's inline scripts.
std::string page_content_policy(const std::vector<std::string>& inline_script_hashes);

}  // namespace tarvo_slidora
