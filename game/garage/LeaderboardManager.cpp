/*
 * Runs the leaderboard screen as a chain of callbacks: selecting a challenge loads its scores, the
 * top-score answer fills the first list and asks for the centred scores, and that second answer
 * fills the other list and takes the loading sign down. The selected challenge and the player
 * data's leaderboardLoading flag are shared by these steps, and selections are refused while the
 * flag is set. Privacy changes meet in UpdatePrivacyState, which stores the choice, reports scores
 * when privacy goes off and queries the top list again.
 */
#include "game/garage/LeaderboardManager.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerData.h"
#include "game/frontend/FaderManager.h"
#include "game/frontend/GameLinks.h"
#include "game/frontend/GameServicesSignIn.h"
#include "game/frontend/LocalizedLabel.h"
#include "game/garage/CarCusto.h"
#include "game/garage/CarHistoryPanel.h"
#include "game/garage/GameManager.h"
#include "game/garage/LeaderboardRows.h"
#include "game/garage/ScreenshotShare.h"

namespace game {
using namespace engine;

namespace {
const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};
const Color kGrey{0.5f, 0.5f, 0.5f, 1};
const Color kClear{0, 0, 0, 0};

// These helpers skip references that are not set, so callers can pass optional scene fields
// without checking them first.
void Show(const Ref<Object>& object, bool shown) {
  if (object) object->SetActive(shown);
}
void Show(const Ref<Button>& button, bool shown) {
  if (button) button->gameObject()->SetActive(shown);
}
void SetText(const Ref<Text>& text, const std::string& value) {
  if (text) text->text = value;
}
constexpr const char* kPrivacyKey = "leaderboardPrivacy";
Platform* Services() { return Platform::Current(); }
bool SignedIn() { return Services() && Services()->gameServices().IsAuthenticated(); }
}  // namespace

int32_t LeaderboardManager::StoredPrivacy() {
  // The cloud-backed read gives 0 for a key the cloud lacks whatever the default: a choice never made
  // is told by its absence from both stores.
  Platform* platform = Services();
  // Without player data or a platform the choice can't be read and counts as not chosen, which
  // PrivacyFromStored turns into privacy on.
  if (!PlayerData::instance || !platform) return kPrivacyNotChosen;
  const bool chosen = platform->settings().HasKey(kPrivacyKey) || platform->cloud().FindLong(kPrivacyKey).has_value();
  return chosen ? PlayerData::instance->GetInt(kPrivacyKey, kPrivacyNotChosen) : kPrivacyNotChosen;
}

std::string LeaderboardManager::LocalAlias() { return Services() ? Services()->gameServices().LocalPlayer().alias : ""; }

void LeaderboardManager::OnEnable() {
  // SelectChallenge can return early without setting anything, so the old selection is cleared
  // first; with an empty name LoadScores shows the not-selected message instead of querying.
  selectedChallenge_.clear();
  selectedChallengeDef_ = nullptr;
  const CarDefinition* car = GameManager::instance ? GameManager::instance->SelectedCarDefinition() : nullptr;
  SetText(leaderBoardTitle, (car ? car->carNameText : std::string()) + " LEADERBOARDS");
  SelectChallenge(0);
  SelectChall(FirstChallenge.get());
  const int32_t stored = StoredPrivacy();
  if (stored == kPrivacyNotChosen) ShowFirstTimePopup();
  // The field and its two marks are set directly, not through UpdatePrivacyState, which would
  // store the default as if the player had chosen it and start another query.
  privacy = PrivacyFromStored(stored);
  Show(playerScoreHidden, privacy);
  Show(checkmark, privacy);
}

void LeaderboardManager::SelectChallenge(int i) {
  PlayerData* data = PlayerData::instance;
  GameManager* manager = GameManager::instance;
  // Selecting is refused while a query is loading, because an answer is formatted with
  // selectedChallengeDef_ as it stands when the answer arrives, not as it stood at the request.
  if (!data || !manager || data->leaderboardLoading) return;
  if (i < 0 || i >= static_cast<int>(manager->validChallenges.size()) || !manager->validChallenges[i]) return;
  selectedChallengeDef_ = manager->validChallenges[i];
  selectedChallenge_ = selectedChallengeDef_->name;
  SetText(challengeTrackDisplay, Localize(selectedChallengeDef_->trackName) + " " + selectedChallengeDef_->trackVariantString());
  SetText(challengeTypeDisplay, Localize(selectedChallengeDef_->challengeName));
  Log::Info(selectedChallenge_ + " selected, displaying scores ...");
  if (SignedIn()) {
    LoadScores();
    HideReconnect();
  } else {
    ShowReconnect();
    Show(noPlayerScore, true);
  }
}

// Every platform other than Android, and a missing one, gets the iOS button.
void LeaderboardManager::ShowReconnect() {
  const bool android = Services() && Services()->application().Platform() == RuntimePlatform::Android;
  Show(android ? reconnectAndroid : reconnectiOS, true);
}

// Hides both buttons, so it needn't know which one ShowReconnect picked.
void LeaderboardManager::HideReconnect() {
  Show(reconnectAndroid, false);
  Show(reconnectiOS, false);
}

// Marks a tab as selected by moving it under SelectedParent and enlarging it. It has the same
// loading check as SelectChallenge, since a highlight that moved while the selection was refused
// would name the wrong challenge.
void LeaderboardManager::SelectChall(Transform* tr) {
  if ((PlayerData::instance && PlayerData::instance->leaderboardLoading) || !tr || !SelectedParent || !UnselectedParent) return;
  // Each pass moves child 0 out, so the count falls and the next child becomes child 0; a rising
  // index would skip children.
  while (SelectedParent->childCount() > 0) {
    Transform* child = SelectedParent->GetChild(0);
    child->SetParent(UnselectedParent.get(), false);
    child->SetLocalScale(Vector3(baseScale, baseScale, 1));
  }
  // Picking the tab that is already selected also works: the loop sends it out and this brings it
  // back.
  tr->SetParent(SelectedParent.get(), false);
  tr->SetLocalScale(Vector3(selectedScale, selectedScale, 1));
}

// The picture is looked up below the name text's own object, so rows need no separate picture
// list. Hiding makes it transparent and leaves its object active.
void LeaderboardManager::SetRowPicture(const Ref<Text>& nameText, bool shown) {
  if (!nameText) return;
  Image* picture = nameText->gameObject()->GetComponentInChildren<Image>(true);
  if (!picture) return;
  if (!shown) {
    picture->color = kClear;
    return;
  }
  picture->color = kWhite;
  const CarDefinition* car = selectedChallengeDef_ ? selectedChallengeDef_->carDefRef : nullptr;
  // Without a car definition the picture keeps the sprite it had.
  if (car) picture->sprite = Sprite(car->carImage);
}

// Callers must have checked PlayerData::instance, which is used here unchecked. The callback holds
// a Ref and tests it, so an answer that comes after this component has gone is dropped. A failed
// result is passed on as null scores, which DisplayTopScores treats as an error.
void LeaderboardManager::QueryTopScores() {
  Ref<LeaderboardManager> self(this);
  PlayerData::instance->GetTopScores(selectedChallenge_, [self](const LeaderboardResult& result) {
    if (self) self->DisplayTopScores(result.success ? &result.scores : nullptr, result.localUserScore, result.error);
  });
}

void LeaderboardManager::LoadScores() {
  if (selectedChallenge_.empty()) {
    if (loadingText) loadingText->SetKey("Leaderboard.NotSelected");
    Show(loadingSprite, true);
    return;
  }
  if (!PlayerData::instance) return;
  QueryTopScores();
  if (loadingText) loadingText->SetKey("Leaderboard.Retrieving");
  Show(loadingSprite, true);
  // The display methods write only the rows they have scores for, so everything is emptied up
  // front: 3 answers for 10 rows would otherwise leave 7 rows of the previous challenge.
  for (auto* rows : {&topScoresNames, &topScoresValues, &playerCenteredScoresNames, &playerCenteredScoresValues})
    for (const Ref<Text>& text : *rows) SetText(text, "");
  for (auto* names : {&topScoresNames, &playerCenteredScoresNames})
    for (const Ref<Text>& text : *names) SetRowPicture(text, false);
}

// First half of the display. On success the loading sign stays up, because DisplayCenteredScores
// takes it down once the second query has answered.
void LeaderboardManager::DisplayTopScores(const std::vector<LeaderboardScore>* scores,
                                          const std::optional<LeaderboardScore>&, const std::string& error) {
  Log::Info("displaying top scores ...");
  // Cleared before the centred query is sent below, since the player data runs one query at a
  // time.
  if (PlayerData::instance) PlayerData::instance->leaderboardLoading = false;
  // A failure ends the chain here: the centred query is not sent, and the loading sign stays
  // visible to carry the error text.
  if (!scores || !error.empty()) {
    if (!error.empty()) Log::Error("Error while getting top scores : " + error);
    if (loadingText) loadingText->SetKey("Leaderboard.ErrorNoScores");
    Show(loadingSprite, true);
    return;
  }
  if (scores->empty()) Log::Info("no scores");
  int hidden = 0;
  const std::string alias = LocalAlias();
  // The result has at most topScoresNames.size() entries, so indexing the names by k stays in
  // range; the values list may be shorter and is checked separately.
  const std::vector<TopRow> rows = VisibleTopRows(*scores, static_cast<int>(topScoresNames.size()), privacy, alias, &hidden);
  for (int i = 0; i < hidden; ++i) Log::Info("Hiding player score.");
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // This rank is the position counted by VisibleTopRows, so hiding the player leaves no gap,
    // whereas the centred list prints the rank that came with the score.
    SetText(topScoresNames[k], std::to_string(rows[k].rank) + ". " + rows[k].score.userAlias);
    SetRowPicture(topScoresNames[k], true);
    if (k < topScoresValues.size())
      SetText(topScoresValues[k], LeaderboardScoreText(selectedChallengeDef_->type, rows[k].score.value));
  }
  Ref<LeaderboardManager> self(this);
  if (PlayerData::instance) {
    PlayerData::instance->GetCenteredScores(selectedChallenge_, [self](const LeaderboardResult& result) {
      if (self) self->DisplayCenteredScores(result.success ? &result.scores : nullptr, result.localUserScore, result.error);
    });
  }
}

void LeaderboardManager::DisplayCenteredScores(const std::vector<LeaderboardScore>* scores,
                                               const std::optional<LeaderboardScore>&, const std::string& error) {
  // Done before the error check, so the loading sign goes away on success and failure alike.
  Show(loadingSprite, false);
  if (PlayerData::instance) PlayerData::instance->leaderboardLoading = false;
  Log::Info("displaying centered scores ...");
  // An empty answer is handled like a failure: both show the no-score notice and leave the rows as
  // they are.
  if (!scores || !error.empty() || scores->empty()) {
    Show(noPlayerScore, true);
    Log::Error(error.empty() ? std::string("No scores have been posted")
                             : "Error while getting player centered scores : " + error);
    return;
  }
  const int rows = static_cast<int>(playerCenteredScoresNames.size());
  // The block may start below the first row: 3 scores in 5 rows give firstRow 1, so rows 1 to 3
  // are filled and rows 0 and 4 are left alone.
  const CenteredBlock block = CenterScores(static_cast<int>(scores->size()), rows);
  const std::string alias = LocalAlias();
  for (int j = 0; j < block.count; ++j) {
    const LeaderboardScore& score = (*scores)[block.firstScore + j];
    const int row = block.firstRow + j;
    const bool own = score.userAlias == alias;
    SetText(playerCenteredScoresNames[row], std::to_string(score.rank) + ". " + score.userAlias);
    SetRowPicture(playerCenteredScoresNames[row], true);
    // Background and text colours are set for other players too, because a row that held the
    // player's own score last time may hold someone else's now.
    if (row < static_cast<int>(playerCenteredBkgd.size())) Show(playerCenteredBkgd[row], own);
    if (playerCenteredScoresNames[row]) playerCenteredScoresNames[row]->color = own ? kBlack : kWhite;
    if (row < static_cast<int>(playerCenteredScoresValues.size()) && playerCenteredScoresValues[row]) {
      playerCenteredScoresValues[row]->color = own ? kBlack : kWhite;
      SetText(playerCenteredScoresValues[row], LeaderboardScoreText(selectedChallengeDef_->type, score.value));
    }
  }
  Show(noPlayerScore, false);
}

// A failed sign-in changes nothing, so the reconnect button stays for another try. On success the
// scores load for whatever challenge is selected by then.
void LeaderboardManager::ReconnectGameServices() {
  Ref<LeaderboardManager> self(this);
  SignInToGameServices([self](bool success) {
    if (!success || !self) return;
    self->LoadScores();
    self->HideReconnect();
  });
}

// Turning privacy on takes effect at once. Turning it off only opens the popup and changes nothing
// yet, as going public reports the player's best scores.
void LeaderboardManager::TentativeTogglePrivacy() {
  if (privacy) {
    ShowPrivacyPopup();
    return;
  }
  privacy = true;
  UpdatePrivacyState();
}

// Flips the setting without asking; the popup step belongs to TentativeTogglePrivacy.
void LeaderboardManager::TogglePrivacy() {
  privacy = !privacy;
  UpdatePrivacyState();
}

// An answer equal to the current value still goes through UpdatePrivacyState, so it is stored as a
// choice.
void LeaderboardManager::SetPrivacy(bool newPrivacyState) {
  privacy = newPrivacyState;
  UpdatePrivacyState();
}

void LeaderboardManager::ShowPrivacyPopup() { Show(privacyPopup, true); }
void LeaderboardManager::ShowFirstTimePopup() { Show(firstTimePopup, true); }

void LeaderboardManager::UpdatePrivacyState() {
  Show(checkmark, privacy);
  Show(playerScoreHidden, privacy);
  if (!PlayerData::instance) return;
  // Writes 1 or 0, never the 2 that stands for a choice not made.
  PlayerData::instance->SetInt(kPrivacyKey, privacy ? 1 : 0);
  if (!privacy) PostAllScores();
  // The top list is filtered by the current privacy when its answer arrives, so a new query is
  // what makes the player's own row appear or drop out.
  if (!selectedChallenge_.empty()) QueryTopScores();
}

void LeaderboardManager::PostAllScores() { ReportAllBestScores(); }

// With a fader the capture waits for the flash callback; without one it runs straight away, so
// sharing still works.
void LeaderboardManager::ScreenshotAndShare() {
  Ref<LeaderboardManager> self(this);
  if (!FaderManager::instance) {
    EndScreenshot();
    return;
  }
  FaderManager::instance->Flash([self] {
    if (self) self->EndScreenshot();
  });
}

void LeaderboardManager::EndScreenshot() {
  Ref<LeaderboardManager> self(this);
  ShareScreenshot([self](ShareResult result) {
    if (self) self->FinishedSharing(result);
  });
}

void LeaderboardManager::FinishedSharing(ShareResult result) {
  Log::Info("Finished sharing screenshot with result " + std::string(ToString(result)));
}

// Two countries have fixed paths on configured hosts. Any other value, including the empty default
// that OpenPrivacyPolicy reads when no country is stored, gets the localized link.
std::string LeaderboardManager::PrivacyPolicyAddress(const std::string& country) {
  const GameLinks& links = GameLinks::Current();
  if (country == "MY") return links.privacyHostMY + "/privacy/b2c-notice.html";
  if (country == "ID") return links.privacyHostID + "/in_id/kebijakan-privasi/b2c-notice.html";
  return Localize("Leaderboard.PrivacyPolicyLink");
}

void LeaderboardManager::OpenPrivacyPolicy() {
  Platform* platform = Services();
  if (!platform) return;
  platform->application().OpenURL(PrivacyPolicyAddress(platform->settings().GetString("Country", "")));
}

void LeaderboardButton::Awake() {
  button_ = GetComponent<Button>();
  // The picture on the face (the face itself keeps its colour, so the label stays readable).
  for (Image* image : gameObject()->GetComponentsInChildren<Image>(true))
    if (image->gameObject() != gameObject()) {
      // The search can also return an image on the button's own object, which the test above
      // passes over; the first image on another object is taken.
      image_ = image;
      break;
    }
  text_ = gameObject()->GetComponentInChildren<Text>(true);
}

void LeaderboardButton::Update() {
  const CarDefinition* car = GameManager::instance ? GameManager::instance->SelectedCarDefinition() : nullptr;
  // Worked out again every frame, so the button follows a change of selected car without being
  // told. No car definition counts as not usable.
  const bool usable = car && car->ID != CarHistoryPanel::kBonusCarID;
  if (button_) button_->interactable = usable;
  if (image_) image_->color = usable ? kWhite : kGrey;
  if (text_) text_->color = usable ? kWhite : kGrey;
}

}  // namespace game
