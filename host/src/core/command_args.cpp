/*
 * Checks the raw JSON arguments of a command against its declared specs and builds the Arguments
 * that its handler reads. decode_arguments walks the specs in order and stops at the first fault,
 * so the declaration order decides which error a caller sees. For each key, kind_problem judges
 * the value, describe_json_value words the complaint, and normalised settles the stored form. Keys
 * that no spec names are ignored.
 */
#include "command_args.h"

namespace tarvo_slidora {

std::string describe_json_value(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    // The replace handler matters because dump throws on malformed UTF-8 by default, and this text
    // is needed for an error message.
    case nlohmann::json::value_t::string: return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    case nlohmann::json::value_t::number_float: return "floating point `" + value.dump() + "`";
    default: return "integer `" + value.dump() + "`";
  }
}

namespace {

// Empty when the value has the kind; otherwise what the conversion says about it.
std::string kind_problem(const nlohmann::json& value, ArgKind kind) {
  switch (kind) {
    case ArgKind::Text:
      return value.is_string() ? "" : "invalid type: " + describe_json_value(value) + ", expected a string";
    case ArgKind::OptionalText:
      return value.is_string() || value.is_null() ? "" : "invalid type: " + describe_json_value(value) + ", expected a string or null";
    case ArgKind::Flag:
      return value.is_boolean() ? "" : "invalid type: " + describe_json_value(value) + ", expected a boolean";
    case ArgKind::OptionalFlag:
      return value.is_boolean() || value.is_null() ? "" : "invalid type: " + describe_json_value(value) + ", expected a boolean or null";
    case ArgKind::OptionalNumber:
      if (value.is_null()) return "";
      // Null is already accepted, so the rest follows the rule for Number, and the message speaks
      // of a whole number without mentioning null.
      return kind_problem(value, ArgKind::Number);
    case ArgKind::Number:
      if (value.is_number_unsigned()) return "";
      // A JSON value built from a signed integer keeps the signed type even when it is not
      // negative, so the unsigned test above would miss it.
      if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return "";
      if (value.is_number_float()) {
        const double number = value.get<double>();
        if (number >= 0 && number == static_cast<double>(static_cast<std::uint64_t>(number)) && number < 1.8e19) return "";
      }
      // A number of the wrong sort is a bad value and anything else a bad type: -1 gives "invalid
      // value: integer `-1`", while true gives "invalid type: boolean `true`".
      return "invalid " + std::string(value.is_number() ? "value: " : "type: ") + describe_json_value(value) +
             ", expected a non-negative whole number";
    case ArgKind::Uint32: {
      if (const auto problem = kind_problem(value, ArgKind::Number); !problem.empty()) return problem;
      // The Number rule has passed, so the value is whole and not negative, and only the upper
      // bound is left: 4294967295 passes, 4294967296 does not.
      if (value.is_number_float() ? value.get<double>() <= 4294967295.0 : value.get<std::uint64_t>() <= 4294967295u) return "";
      return "invalid value: " + describe_json_value(value) + ", expected a whole number from 0 to 4294967295";
    }
    case ArgKind::Json:
      return "";
  }
  return "";
}

nlohmann::json normalised(const nlohmann::json& value, ArgKind kind) {
  // A whole number written as 3.0 is stored as the integer 3, so a handler meets one form only.
  if ((kind == ArgKind::Number || kind == ArgKind::Uint32 || kind == ArgKind::OptionalNumber) && value.is_number_float()) return static_cast<std::uint64_t>(value.get<double>());
  return value;
}

}  // namespace

Result<Arguments> decode_arguments(const std::string& command, std::span<const ArgSpec> specs, const nlohmann::json& raw) {
  Arguments decoded;
  for (const auto& spec : specs) {
    const std::string prefix = "invalid args `" + std::string(spec.key) + "` for command `" + command + "`: ";
    const bool present = raw.is_object() && raw.contains(spec.key);
    if (!present) {
      if (spec.kind == ArgKind::OptionalText || spec.kind == ArgKind::OptionalNumber || spec.kind == ArgKind::OptionalFlag) {
        // A key left out is stored as null, because the accessors look keys up with at(), which
        // throws for one that is absent.
        decoded.values_[spec.key] = nullptr;
        continue;
      }
      return Error{prefix + "command " + command + " missing required key " + spec.key};
    }
    const auto& value = raw.at(spec.key);
    if (const auto problem = kind_problem(value, spec.kind); !problem.empty()) return Error{prefix + problem};
    decoded.values_[spec.key] = normalised(value, spec.kind);
  }
  return decoded;
}

}  // namespace tarvo_slidora
