#pragma once
// Texts of the garage's floating labels.
#include <chrono>
#include <string>

namespace game {

// The device's short date form; the game ships the en-US one, month first: "6/15/2019".
std::string ShortDate(std::chrono::local_seconds date);

// The preview label of a car announced for `date`: "available on <date>" while less than a whole day
// has passed since then (a date still to come included), otherwise "available now".
std::string PreviewText(const std::string& carNameText, std::chrono::local_seconds date,
                        std::chrono::local_seconds now);

}  // namespace game
