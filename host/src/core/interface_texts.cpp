#include "interface_texts.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "asset_set.h"

namespace tarvo_slidora {

namespace {

// The catalogue's text of the key, or none. A language is a name of lower-case letters, so it can
// only ever name a catalogue file of the catalogue folder.
std::optional<std::string> catalogue_text(const AssetSet& assets, const std::string& language, const std::string& key) {
  if (language.empty() || !std::all_of(language.begin(), language.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
    return std::nullopt;
  }
  auto served = assets.serve("/assets/i18n/" + language + ".json");
  if (!served) return std::nullopt;
  const auto catalogue = nlohmann::json::parse(*served.value().bytes, nullptr, false);
  if (!catalogue.is_object()) return std::nullopt;
  const auto found = catalogue.find(key);
  if (found == catalogue.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

std::string interface_text(const AssetSet& assets, const std::optional<std::string>& language, const std::string& key,
                           const std::map<std::string, std::string>& values) {
  auto text = language ? catalogue_text(assets, *language, key) : std::nullopt;
  if (!text) text = catalogue_text(assets, "en", key);
  if (!text) return key;
  for (const auto& [name, value] : values) {
    const std::string placeholder = "{" + name + "}";
    for (auto at = text->find(placeholder); at != std::string::npos; at = text->find(placeholder, at + value.size())) {
      text->replace(at, placeholder.size(), value);
    }
  }
  return *text;
}

}  // namespace tarvo_slidora
