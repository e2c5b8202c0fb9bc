// libFuzzer target: the byte transfers, driven by a script of puts and takes that is checked against
// a model (a token works once, only for its window and direction, and every transfer waits until it
// is taken: a run's few bytes come nowhere near a window's bound, nor its minutes the age limit), and
// Base64 texts handed to a command in place of a token, which decode only when they encode back to
// the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_transfers.h"
#include "core/codec.h"

namespace {

using tarvo_slidora::TransferDirection;

struct Expected {
  std::string token;
  std::string window;
  TransferDirection direction;
  std::string bytes;
  bool present = true;
};

class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string bytes(std::size_t count) {
    const std::size_t taken = std::min(count, size_ - at_);
    std::string out(reinterpret_cast<const char*>(data_ + at_), taken);
    at_ += taken;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

const char* window_of(std::uint8_t bits) { return bits & 1 ? "main" : "slidora-preview"; }
TransferDirection direction_of(std::uint8_t bits) { return bits & 2 ? TransferDirection::ToPage : TransferDirection::FromPage; }

void put(tarvo_slidora::ByteTransfers& transfers, std::vector<Expected>& model, Script& script) {
  const std::uint8_t bits = script.byte();
  Expected entry{"", window_of(bits), direction_of(bits), script.bytes(script.byte() % 64)};
  const auto token = transfers.put(entry.window, entry.direction, entry.bytes);
  if (!token) __builtin_trap();
  entry.token = token.value();
  model.push_back(std::move(entry));
}

void take(tarvo_slidora::ByteTransfers& transfers, std::vector<Expected>& model, Script& script) {
  if (model.empty()) return;
  const std::uint8_t bits = script.byte();
  Expected& entry = model[script.byte() % model.size()];
  const std::string window = window_of(bits);
  const TransferDirection direction = direction_of(bits);
  const auto taken = transfers.take(window, direction, entry.token);
  const bool expected = entry.present && entry.window == window && entry.direction == direction;
  if (taken.ok() != expected) __builtin_trap();
  if (expected) {
    if (taken.value() != entry.bytes) __builtin_trap();
    entry.present = false;
  } else if (taken.error() != tarvo_slidora::kBytesUnavailable) {
    __builtin_trap();
  }
}

void decode_text(tarvo_slidora::ByteTransfers& transfers, Script& script) {
  const std::string text = script.bytes(script.byte());
  const auto decoded = tarvo_slidora::bytes_of_call(transfers, "main", text, std::nullopt);
  if (decoded && tarvo_slidora::base64_encode(decoded.value()) != text) __builtin_trap();
  if (!decoded && decoded.error().empty()) __builtin_trap();
}

void answer_by_token(tarvo_slidora::ByteTransfers& transfers, std::vector<Expected>& model, Script& script) {
  std::string bytes = script.bytes(script.byte() % 64);
  const auto answer = tarvo_slidora::bytes_answer(transfers, "main", true, bytes, "token");
  if (!answer) __builtin_trap();
  model.push_back(Expected{answer.value()["token"].get<std::string>(), "main", TransferDirection::ToPage, std::move(bytes)});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvo_slidora::ByteTransfers transfers;
  std::vector<Expected> model;
  Script script(data, size);
  while (script.more()) {
    switch (script.byte() % 4) {
      case 0: put(transfers, model, script); break;
      case 1: take(transfers, model, script); break;
      case 2: decode_text(transfers, script); break;
      default: answer_by_token(transfers, model, script); break;
    }
  }
  return 0;
}
