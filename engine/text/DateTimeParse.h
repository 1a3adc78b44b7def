#pragma once
// Dates and times as people in the United States write them ("en-US"): month first, a 12-hour clock
// with AM/PM or a 24-hour clock, seconds optional, the time optional: "12/25/2026 10:00:00 AM",
// "6/15/2019 10:00 PM", "6/15/2019 22:00", "6/15/2019". The sortable form "2019-06-15 10:00:00"
// (or with a "T") is taken too, as the culture's parser does. The result is a wall-clock reading
// without a time zone.
#include <chrono>
#include <optional>
#include <string_view>

namespace engine {

// None for anything else, including impossible dates (2/30/2026) and times (13:00 PM, 24:00).
std::optional<std::chrono::local_seconds> ParseDateTimeEnUS(std::string_view text);

}  // namespace engine
