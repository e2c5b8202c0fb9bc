// The host's own words for the user (its file dialogs' titles and kinds of file) in the interface's
// language, taken from the catalogues the pages read, so each language keeps one catalogue.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace tarvo_slidora {

class AssetSet;

// The text of `key` in the catalogue of `language` (as the page names it: "en", "hr", "sl"), the
// English one where that catalogue lacks the key or there is none for the language, the key itself
// where neither has it; each "{name}" filled in from `values`.
std::string interface_text(const AssetSet& assets, const std::optional<std::string>& language, const std::string& key,
                           const std::map<std::string, std::string>& values = {});

}  // namespace tarvo_slidora
