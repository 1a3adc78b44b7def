#include "engine/text/DateTimeParse.h"

#include <cctype>
#include <string>

namespace engine {
namespace {

// Reads the text left to right; every step leaves the position unchanged when it fails.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  void SkipSpaces() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool AtEnd() const { return pos_ == text_.size(); }
  bool Take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // minDigits..maxDigits decimal digits.
  bool Number(int minDigits, int maxDigits, int& out) {
    size_t end = pos_;
    int value = 0;
    while (end < text_.size() && end - pos_ < static_cast<size_t>(maxDigits) &&
           std::isdigit(static_cast<unsigned char>(text_[end]))) {
      value = value * 10 + (text_[end] - '0');
      ++end;
    }
    if (end - pos_ < static_cast<size_t>(minDigits)) return false;
    if (end < text_.size() && std::isdigit(static_cast<unsigned char>(text_[end]))) return false;
    pos_ = end;
    out = value;
    return true;
  }
  // "AM" or "PM" in any case; +1 for PM, -1 for AM, 0 when neither.
  int Meridiem() {
    if (pos_ + 2 > text_.size()) return 0;
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_])));
    const char second = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_ + 1])));
    if (second != 'M' || (first != 'A' && first != 'P')) return 0;
    pos_ += 2;
    return first == 'P' ? 1 : -1;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

struct Clock {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "h:mm[:ss] [AM|PM]" or "HH:mm[:ss]".
std::optional<Clock> ReadClock(Cursor& in) {
  Clock clock;
  if (!in.Number(1, 2, clock.hour) || !in.Take(':') || !in.Number(2, 2, clock.minute)) return std::nullopt;
  if (in.Take(':') && !in.Number(2, 2, clock.second)) return std::nullopt;
  in.SkipSpaces();
  const int meridiem = in.Meridiem();
  if (meridiem != 0) {
    if (clock.hour < 1 || clock.hour > 12) return std::nullopt;
    clock.hour = clock.hour % 12 + (meridiem > 0 ? 12 : 0);
  }
  if (clock.hour > 23 || clock.minute > 59 || clock.second > 59) return std::nullopt;
  return clock;
}

}  // namespace

std::optional<std::chrono::local_seconds> ParseDateTimeEnUS(std::string_view text) {
  using namespace std::chrono;
  Cursor in(text);
  in.SkipSpaces();
  int first = 0, month = 0, day = 0, yearNumber = 0;
  bool sortableTime = false;  // a "T" promises a time
  if (!in.Number(1, 4, first)) return std::nullopt;
  if (in.Take('/')) {
    month = first;
    if (!in.Number(1, 2, day) || !in.Take('/') || !in.Number(4, 4, yearNumber)) return std::nullopt;
  } else if (in.Take('-')) {
    yearNumber = first;
    if (yearNumber < 1000 || !in.Number(2, 2, month) || !in.Take('-') || !in.Number(2, 2, day)) return std::nullopt;
    sortableTime = in.Take('T');
  } else {
    return std::nullopt;
  }
  // std::chrono keeps a month or a day in a byte: 257 would become January. Their ranges are checked
  // first, the calendar (30 days in April, leap years) by ok() below.
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const year_month_day date{year{yearNumber}, std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return std::nullopt;

  Clock clock;
  if (!sortableTime) in.SkipSpaces();
  if (sortableTime || !in.AtEnd()) {
    std::optional<Clock> read = ReadClock(in);
    if (!read) return std::nullopt;
    clock = *read;
    in.SkipSpaces();
    if (!in.AtEnd()) return std::nullopt;
  }
  return local_days{date} + hours{clock.hour} + minutes{clock.minute} + seconds{clock.second};
}

}  // namespace engine
