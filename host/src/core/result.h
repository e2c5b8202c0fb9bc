// Errors cross every boundary of the host as values: a result holds either a value or one
// user-facing sentence, never an exception.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace tarvo_slidora {

struct Error {
  std::string message;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  const std::string& error() const { return std::get<Error>(state_).message; }

 private:
  std::variant<T, Error> state_;
};

struct Unit {};
using Status = Result<Unit>;

inline Status ok_status() { return Unit{}; }

}  // namespace tarvo_slidora
