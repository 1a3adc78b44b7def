/*
 * Builds label texts from local times that the caller supplies, reading no clock itself.
 */
#include "game/garage/GarageTexts.h"

#include "engine/localization/Localization.h"
#include "engine/text/CompositeFormat.h"

#include <fmt/format.h>

namespace game {

std::string ShortDate(std::chrono::local_seconds date) {
  // Flooring drops the time of day, so 23:59 on 15 June 2019 still gives 6/15/2019.
  const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(date)};
  return fmt::format("{}/{}/{}", static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()),
                     static_cast<int>(day.year()));
}

std::string PreviewText(const std::string& carNameText, std::chrono::local_seconds date,
                        std::chrono::local_seconds now) {
  const auto& loc = engine::Localization::Instance();
  // A date 23 hours past still shows the date, one exactly 24 hours past does not; a future date
  // gives a negative difference and passes too.
  if (now - date < std::chrono::hours(24)) {
    return engine::Format(loc.Text("GarageUI.CarAvailableIn"), carNameText, ShortDate(date));
  }
  return carNameText + "\n" + loc.Text("GarageUI.CarAvailable");
}

}  // namespace game
