#pragma once
// The common part of reading a large posted JSON text without building it: the text must be one JSON
// object, and a reader keeps the depth it is at and the last member name it met, to pick out the few
// members the host checks.

#include <string>

#include <nlohmann/json.hpp>

namespace tarvo_slidora {

class ObjectRootShape : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 protected:
  // Only one root, and it is an object (start_array refuses a root of its own).
  bool open() {
    if (depth_ == 0 && root_seen_) return false;
    root_seen_ = true;
    ++depth_;
    return true;
  }
  // Leaves a level; true when the reader is back among the root's own members.
  bool leave() { return --depth_ == 1; }

  int depth_ = 0;
  std::string key_;

 private:
  bool root_seen_ = false;
};

}  // namespace tarvo_slidora
