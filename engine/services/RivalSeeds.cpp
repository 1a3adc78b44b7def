/*
 * Supplies rival scores for leaderboards from a JSON document. FromFile reads the text and
 * FromJson parses it into rival names, two default rules and score lists for named boards.
 * ScoresFor returns a board's own list when it has one, and otherwise computes scores from the
 * rule for the requested order.
 */
#include "engine/services/RivalSeeds.h"

#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonNesting.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

RivalSeeds::DefaultRule ReadRule(const nlohmann::json& rule) {
  // A missing or mistyped field throws here; FromJson catches it and rejects the whole document.
  return {rule.at("best").get<std::int64_t>(), rule.at("step").get<std::int64_t>()};
}

}  // namespace

RivalSeeds RivalSeeds::FromFile(const std::filesystem::path& file) {
  std::optional<std::string> text = Files::ReadAllText(file);
  if (!text) return {};
  // An unreadable file and a rejected document both end as empty seeds, so callers of FromFile
  // need no error path.
  return FromJson(*text, file.string()).value_or(RivalSeeds{});
}

std::optional<RivalSeeds> RivalSeeds::FromJson(std::string_view text, std::string_view origin) {
  // Checked before parsing, so a document with a nesting problem never reaches the parser.
  if (std::optional<std::string> problem = JsonNestingProblem(text)) {
    Log::Error("Rival scores not read: {} is {}", origin, *problem);
    return std::nullopt;
  }
  try {
    const nlohmann::json json = nlohmann::json::parse(text);
    RivalSeeds seeds;
    const nlohmann::json rivals = json.value("rivals", nlohmann::json::array());
    for (const auto& alias : rivals) seeds.rivals_.push_back(alias.get<std::string>());
    if (json.contains("default")) {
      const auto& rules = json.at("default");
      if (rules.contains("lowerIsBetter")) seeds.lowerIsBetter_ = ReadRule(rules.at("lowerIsBetter"));
      if (rules.contains("higherIsBetter")) seeds.higherIsBetter_ = ReadRule(rules.at("higherIsBetter"));
    }
    const nlohmann::json boards = json.value("leaderboards", nlohmann::json::object());
    for (const auto& [board, scores] : boards.items()) {
      // Creates the entry even when the board lists no scores; such a board then has no rivals
      // instead of the default ones.
      auto& list = seeds.boards_[board];
      // nlohmann::json keeps object keys sorted, so the list is in order of alias, not of score.
      for (const auto& [alias, value] : scores.items()) list.emplace_back(alias, value.get<std::int64_t>());
    }
    return seeds;
  } catch (const nlohmann::json::exception& error) {
    Log::Error("Cannot read the rival scores {}: {}", origin, error.what());
    return std::nullopt;
  }
}

std::vector<std::pair<std::string, std::int64_t>> RivalSeeds::ScoresFor(std::string_view leaderboardId,
                                                                        LeaderboardOrder order) const {
  if (auto found = boards_.find(leaderboardId); found != boards_.end()) return found->second;
  const DefaultRule& rule = order == LeaderboardOrder::LowerIsBetter ? lowerIsBetter_ : higherIsBetter_;
  const std::int64_t direction = order == LeaderboardOrder::LowerIsBetter ? 1 : -1;
  std::vector<std::pair<std::string, std::int64_t>> scores;
  // A best of zero or less turns the rule off.
  if (rule.best <= 0) return scores;
  for (std::size_t i = 0; i < rivals_.size(); ++i) {
    // Each later rival is one step worse. With best 100 and step 40, lower-is-better gives 100,
    // 140, 180, 220; higher-is-better gives 100, 60, 20 and then -20, which the next line drops.
    const std::int64_t value = rule.best + direction * static_cast<std::int64_t>(i) * rule.step;
    if (value > 0) scores.emplace_back(rivals_[i], value);
  }
  return scores;
}

}  // namespace engine
