// Decoding a command's arguments in the order it declares them, with the host's own error forms.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "result.h"

namespace tarvo_slidora {

// `Number` is any non-negative whole number; `Uint32` one below 2^32.
enum class ArgKind { Text, Number, Uint32, Flag, Json, OptionalText, OptionalNumber, OptionalFlag };

struct ArgSpec {
  const char* key;
  ArgKind kind;
};

// The decoded values of one call; every accessor is for a key the command declared.
class Arguments {
 public:
  const std::string& text(const char* key) const { return values_.at(key).get_ref<const std::string&>(); }
  std::uint64_t number(const char* key) const { return values_.at(key).get<std::uint64_t>(); }
  bool flag(const char* key) const { return values_.at(key).get<bool>(); }
  const nlohmann::json& json(const char* key) const { return values_.at(key); }
  std::optional<std::string> optional_text(const char* key) const {
    const auto& value = values_.at(key);
    return value.is_null() ? std::nullopt : std::optional<std::string>(value.get<std::string>());
  }
  // False when the key was left out or null.
  bool optional_flag(const char* key) const { return values_.at(key).is_boolean() && values_.at(key).get<bool>(); }
  std::optional<std::uint64_t> optional_number(const char* key) const {
    const auto& value = values_.at(key);
    return value.is_null() ? std::nullopt : std::optional<std::uint64_t>(value.get<std::uint64_t>());
  }

 private:
  friend Result<Arguments> decode_arguments(const std::string&, std::span<const ArgSpec>, const nlohmann::json&);
  nlohmann::json values_ = nlohmann::json::object();
};

Result<Arguments> decode_arguments(const std::string& command, std::span<const ArgSpec> specs, const nlohmann::json& raw);

// How a conversion error names a value it cannot take ("string \"x\"", "integer `3`", "map", ...).
std::string describe_json_value(const nlohmann::json& value);

}  // namespace tarvo_slidora
