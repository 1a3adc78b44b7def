#pragma once
// Every stored-settings key of the game, with the default each reader uses. Cloud-backed keys go
// through PlayerData's accessors (stored settings mirrored to the cloud store); local keys go to the
// engine's stored settings only. Where two readers of one key use different defaults, both are here,
// named after their readers.
#include <cstdint>
#include <string>

namespace game::PlayerDataKeys {

// --- Cloud-backed, built from a car ID or a challenge record name -------------------------------
// <carID>: "OWNED" when the car is owned; empty (absent) when not.
inline std::string Owned(const std::string& carID) { return carID; }
constexpr const char* kOwnedValue = "OWNED";
// <carID>_COLOR: paint index, default 0.
inline std::string Color(const std::string& carID) { return carID + "_COLOR"; }
// <carID>_POS: garage slot, default 0.
inline std::string Position(const std::string& carID) { return carID + "_POS"; }
// <challenge>: best score (seconds or km/h); 0 means none.
inline std::string BestScore(const std::string& challengeName) { return challengeName; }
// <challenge>_completed: 1 once won.
inline std::string Completed(const std::string& challengeName) { return challengeName + "_completed"; }

// --- Cloud-backed, fixed names ------------------------------------------------------------------
constexpr const char* kPoints = "Points";                    // int, 0
constexpr const char* kLastSelectedCar = "LastSelectedCar";  // int index into the garage's cars, 0
// int: 1 touch buttons, 2 tilt, 3 steering wheel, 4 joystick; 0 or less: not chosen yet.
constexpr const char* kControlMode = "ControlMode";
constexpr int32_t kControlModeDefaultAtLoad = 2;        // load and the countdown prompt
constexpr int32_t kControlModeDefaultForButtons = 0;    // the driving buttons
constexpr const char* kSteeringWheelSensi = "SteeringWheelSensi";          // float, 1.5
constexpr float kSteeringWheelSensiDefault = 1.5f;
constexpr const char* kMinSteerAngleForGasDim = "MinSteerAngleForGasDim";  // float, 10
constexpr float kMinSteerAngleForGasDimDefault = 10.0f;
constexpr const char* kGasCoeffAtMaxSteerAngle = "GasCoeffAtMaxSteerAngle";  // float, 0.5
constexpr float kGasCoeffAtMaxSteerAngleDefault = 0.5f;
constexpr const char* kBrakeAssist = "BrakeAssist";  // float 0..1
constexpr float kBrakeAssistDefaultForDriver = 0.0f;   // player driver, step buttons
constexpr float kBrakeAssistDefaultForSlider = 0.8f;   // settings slider
constexpr const char* kSteerAssist = "SteerAssist";  // float 0..1, 0
constexpr const char* kSoundVolume = "SoundVolume";  // float 0..1, 1 (master volume)
constexpr const char* kMusicVolume = "MusicVolume";  // float 0..1, 1
constexpr const char* kSfxVolume = "SfxVolume";      // float 0..1, 1
constexpr float kVolumeDefault = 1.0f;
// string "en", "id" or "ms"; empty: choose from the system language.
constexpr const char* kLanguageCode = "LanguageCode";
constexpr const char* kLanguageID = "LanguageID";  // string, "en"; nothing writes it
constexpr const char* kLanguageIDDefault = "en";
// string; default: the signed-in player's alias, else "Player" and a number from 100 to 999
// (PlayerData::PlayerNameDefault).
constexpr const char* kPlayerName = "PlayerName";
constexpr const char* kCameraMode = "CameraMode";  // int: 0 near chase, 1 far chase, 2 hood; 0
// int; 1: do not report scores.
constexpr const char* kLeaderboardPrivacy = "leaderboardPrivacy";
constexpr int32_t kLeaderboardPrivacyDefaultForScreen = 2;     // 2: the player has not chosen yet
constexpr int32_t kLeaderboardPrivacyDefaultForReporting = 0;  // a player who never chose is reported
constexpr int32_t kLeaderboardPrivacyOn = 1;

// --- Local ----------------------------------------------------------------------------------------
// string "MY" or "ID". Read locally by most, and through the cloud-backed string read for the remote
// unlock dates and the flags.
constexpr const char* kCountry = "Country";
constexpr const char* kCountryDefaultForDetection = "NotFound";  // country detection, flags
constexpr const char* kCountryDefaultForScan = "MY";             // scan scene, remote unlock dates
constexpr const char* kCountryDefaultForParams = "";             // gParams, privacy links
constexpr const char* kDevMode = "DevMode";                      // int, 1 = developer mode; 0
constexpr const char* kPrivacyOK = "PrivacyOK";                  // string "true"/"false"; "false"
// <challenge>_pendingReport: string, the leaderboard score (an integer) of a result saved but not yet
// handed to the game services; written with the result, removed when the report is answered, sent at
// the next start when a stop came between the two.
inline std::string PendingReport(const std::string& challengeName) { return challengeName + "_pendingReport"; }
// <popup ID>Shown: string "true"/"false", default "false"; popup IDs "Welcome" and "Challenge".
inline std::string PopupShown(const std::string& popupID) { return popupID + "Shown"; }

}  // namespace game::PlayerDataKeys
