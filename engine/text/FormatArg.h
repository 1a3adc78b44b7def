#pragma once
// One value handed to the formatter: an integer, a float, a double, a bool or a text. Floats and doubles
// stay apart because they show a different number of significant digits.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class FormatArg {
 public:
  using Value = std::variant<std::int64_t, float, double, bool, std::string_view>;

  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormatArg(T value) : value_(static_cast<std::int64_t>(value)) {}
  FormatArg(float value) : value_(value) {}
  FormatArg(double value) : value_(value) {}
  FormatArg(bool value) : value_(value) {}
  FormatArg(char value) = delete;  // a char is ambiguous between a letter and a number
  // Texts are only viewed: an argument lives for the whole formatting call.
  FormatArg(const char* value) : value_(std::string_view(value)) {}
  FormatArg(std::string_view value) : value_(value) {}
  FormatArg(const std::string& value) : value_(std::string_view(value)) {}

  const Value& value() const { return value_; }

 private:
  Value value_;
};

}  // namespace engine
