#pragma once
// The names of the game's sounds (files <assets>/Sounds/<name>.flac, made by `corsavia-tools sound
// build`), shared by the scenes that play them and the tool that makes them.
#include <string>

namespace game::GameSounds {

constexpr const char* kValid = "UI_Valid";
constexpr const char* kBack = "UI_Back";
constexpr const char* kSlide = "UI_Slide";
constexpr const char* kFlash = "UI_Flash";
constexpr const char* kCountdownBeep = "Countdown_Beep";
constexpr const char* kCountdownGo = "Countdown_Go";
constexpr const char* kGarageMusic = "Music_Garage";
constexpr const char* kRaceMusic = "Music_Race";
constexpr const char* kTyreSqueal = "Tyre_Squeal";
constexpr const char* kImpactLight = "Impact_Light";
constexpr const char* kImpactHeavy = "Impact_Heavy";

// Every car's engine notes are loops made at this engine speed; the game plays them at
// engine speed / this.
constexpr float kEngineNoteRpm = 3000.0f;
inline std::string EngineNote(const std::string& carID) { return carID + "_Engine"; }
inline std::string EngineNoteOff(const std::string& carID) { return carID + "_EngineOff"; }

}  // namespace game::GameSounds
