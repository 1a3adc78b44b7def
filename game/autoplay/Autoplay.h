#pragma once
// The scripted session of `corsavia --autoplay`: from the garage it selects a car and one of its
// challenges (a RACE unless told), launches it, waits for the loading screen's invitation, touches the
// screen, checks once the countdown runs that the player's car and the opponent stand on the road at
// their spawn interfaces, lets the AI drive the player's car (the developer option playerIsAi), or a
// robot player through the touch, tilt or key controls (DriverBot.h), to the results, prints one RESULT line, writes the race map ("race-map.png" in the data folder: the track
// from above with each car's path in its colour), and waits for the way back to the garage. Every step is logged; the
// session ends the program when it is done, or when a step does not happen in time (then it counts as
// failed).
#include "engine/core/Component.h"

#include <functional>
#include <string>
#include <thread>  // std::jthread

namespace game {

class RacePathRecorder;
struct ChallengeDefinition;

class Autoplay : public engine::Component {
 public:
  static constexpr float kStepTimeout = 30.0f;      // seconds per step, of game and of wall time
  static constexpr const char* kControlChoiceButton = "TiltChoice";  // the AI's answer to the one-time question
  static constexpr float kSettleTime = 1.0f;        // into the countdown before the cars are checked
  static constexpr const char* kPreferredCar = "ALDA";
  static constexpr float kDriveTimeout = 1200.0f;   // seconds of game time from DRIVE to RESULTS
  static constexpr float kTestDriveLength = 60.0f;  // a test drive has no end: left after this long
  static constexpr const char* kRaceMapFile = "race-map.png";
  static constexpr const char* kRunFile = "last-run.json";  // the race's recorded run
  static constexpr int kRaceMapSize = 1024;  // pixels a side

  // How well the AI drives the player's car: the lane speeds in full, the share the race gives the AI
  // on the player's car, or clearly slower.
  enum class Skill { expert, normal, novice };
  static constexpr float kExpertShare = 1.0f;
  static constexpr float kNormalShare = 0.92f;
  static constexpr float kNoviceShare = 0.8f;
  static float ShareOf(Skill skill);

  // What the session plays; empty: the preferred car and its first RACE.
  struct Options {
    std::string challenge;  // a challenge record name
    std::string car;        // a car ID
    Skill skill = Skill::normal;
    // Who drives the player's car: "ai" (the AI driver, as the developer option), or a small robot
    // player through the real controls: "touch" (the touch zones), "tilt" (tilt readings and a touch
    // to brake), "wheel" (a thumb on the floating steering wheel and a touch to brake) or "keys"
    // (key presses).
    std::string driver = "ai";
    bool scan = false;  // first scan a toy with the camera (`--camera`) and play the car it gives
  };
  static Options& options();

  // Makes the session's object (kept across scene loads) and starts it.
  static Autoplay* Begin();
  // False once a step failed; true while running and after a good end.
  static bool succeeded();
  // True once the session reached its end (back in the garage after the results).
  static bool finished();
  // The last step that happened, for a session stopped before its end.
  static const std::string& lastStep();

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine Play();
  engine::Routine AnswerControlChoice();
  engine::Routine AcceptPrivacy();
  engine::Routine ScanToy();  // AutoplayScan.cpp
  engine::Routine WaitFor(const char* what, std::function<bool()> condition);
  void Fail(const char* what);
  bool CheckCarsOnRoad();
  void PrintResult();
  void WriteRun(const ChallengeDefinition& challenge);
  void RecordPaths();
  // Draws and writes the race map on a thread of its own, from a copy of the track model and the
  // paths, while the results play on; FinishRaceMap waits for it.
  void WriteRaceMap();
  void FinishRaceMap();

  bool failed_ = false;
  RacePathRecorder* recorder_ = nullptr;
  std::jthread raceMapWriter_;  // joined by FinishRaceMap, at the latest when the session object goes
};

}  // namespace game
