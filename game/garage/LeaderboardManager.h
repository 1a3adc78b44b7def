#pragma once
// The garage's leaderboard screen: for the selected car, one online leaderboard per challenge (picked
// with a row of challenge tabs), the global top scores and the scores around the player, the player's
// leaderboard privacy (hidden scores are neither shown in the top list nor reported), a sign-in retry,
// a screenshot share and the privacy policy link. The queries go through the player data, which lets
// one run at a time.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/services/Leaderboard.h"
#include "engine/services/ShareSheet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Object;
class Text;
class Transform;
}  // namespace engine

namespace game {

class LocalizedLabel;
struct ChallengeDefinition;

class LeaderboardManager : public engine::Component {
 public:
  engine::Ref<engine::Text> leaderBoardTitle;
  engine::Ref<engine::Text> challengeTrackDisplay;
  engine::Ref<engine::Text> challengeTypeDisplay;
  std::vector<engine::Ref<engine::Text>> topScoresNames;
  std::vector<engine::Ref<engine::Text>> topScoresValues;
  std::vector<engine::Ref<engine::Text>> playerCenteredScoresNames;
  std::vector<engine::Ref<engine::Text>> playerCenteredScoresValues;
  std::vector<engine::Ref<engine::Object>> playerCenteredBkgd;
  engine::Ref<engine::Object> loadingSprite;
  engine::Ref<LocalizedLabel> loadingText;
  engine::Ref<engine::Button> reconnectAndroid;
  engine::Ref<engine::Button> reconnectiOS;
  engine::Ref<engine::Object> noPlayerScore;
  engine::Ref<engine::Object> playerScoreHidden;
  engine::Ref<engine::Transform> SelectedParent;
  engine::Ref<engine::Transform> UnselectedParent;
  engine::Ref<engine::Transform> FirstChallenge;
  float baseScale = 1.0f;
  float selectedScale = 1.15f;
  engine::Ref<engine::Object> checkmark;
  engine::Ref<engine::Object> privacyPopup;
  engine::Ref<engine::Object> firstTimePopup;

  bool privacy = true;

  const std::string& selectedChallenge() const { return selectedChallenge_; }

  void SelectChallenge(int i);
  void SelectChall(engine::Transform* tr);
  void LoadScores();
  void DisplayTopScores(const std::vector<engine::LeaderboardScore>* scores,
                        const std::optional<engine::LeaderboardScore>& localUserScore, const std::string& error);
  void DisplayCenteredScores(const std::vector<engine::LeaderboardScore>* scores,
                             const std::optional<engine::LeaderboardScore>& localUserScore, const std::string& error);
  void ReconnectGameServices();
  void TentativeTogglePrivacy();
  void TogglePrivacy();
  void SetPrivacy(bool newPrivacyState);
  void ShowPrivacyPopup();
  void ShowFirstTimePopup();
  void UpdatePrivacyState();
  void PostAllScores();
  void ScreenshotAndShare();
  void EndScreenshot();
  void FinishedSharing(engine::ShareResult result);
  void OpenPrivacyPolicy();
  // The address the privacy-policy link opens for a stored country.
  static std::string PrivacyPolicyAddress(const std::string& country);

  void OnEnable() override;

 private:
  void ShowReconnect();
  void HideReconnect();
  void QueryTopScores();
  static std::string LocalAlias();
  // The stored "leaderboardPrivacy", 2 while the player has never chosen.
  static int32_t StoredPrivacy();
  void SetRowPicture(const engine::Ref<engine::Text>& nameText, bool shown);

  std::string selectedChallenge_;
  const ChallengeDefinition* selectedChallengeDef_ = nullptr;
};

// The garage's leaderboard button: usable exactly when a car with a record is selected and it is not
// the bonus car; its label and its picture (the first image below its face) are white when usable,
// grey when not.
class LeaderboardButton : public engine::Component {
 public:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::Button> button_;
  engine::Ref<engine::Image> image_;
  engine::Ref<engine::Text> text_;
};

}  // namespace game
