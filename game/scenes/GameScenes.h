#pragma once
// The game's scenes, registered with the engine by name and build index, and the templates they and
// the records name. Each scene's builder lists the objects it holds and their authored values in one
// place (one file per scene).
#include "game/track/TrackModelObject.h"

namespace game {

inline constexpr const char* kBootSceneName = "Boot";  // build index 0: the scene the program starts in
inline constexpr int kBootSceneIndex = 0;
inline constexpr const char* kGarageSceneName = "Garage_Scene";
inline constexpr int kGarageSceneIndex = 1;
inline constexpr const char* kLoadingSceneName = "Loading";
inline constexpr int kLoadingSceneIndex = 2;
inline constexpr const char* kCircuitSceneName = "Race_Circuit";
inline constexpr int kCircuitSceneIndex = 3;
inline constexpr const char* kCoastSceneName = "Coast_Road_new";
inline constexpr int kCoastSceneIndex = 4;
inline constexpr const char* kCarScanSceneNameMY = "Car_Scan_ms";
inline constexpr int kCarScanSceneIndexMY = 5;
inline constexpr const char* kCarScanSceneNameID = "Car_Scan_id";
inline constexpr int kCarScanSceneIndexID = 6;

// Registers every scene and template of the game with the present engine.
void RegisterGameScenes();

// The scene builders and the template registration, one per file.
void BuildBootScene();
void BuildGarageScene();
void BuildLoadingScene();
void BuildRaceScene(const char* sceneName);
void BuildCarScanSceneMY();
void BuildCarScanSceneID();
void RegisterGameTemplates();
// The coast road's streamed scenes (its portions, its core and its scenery), and their managers in the
// race scene.
void RegisterCoastStreaming();
void BuildCoastStreaming();
// The coast road's track model, read once (nullptr, logged, when it cannot be read).
const RaceTrackManager* CoastRing();
// The coast road's blocks, off every challenge's route but their own, and what raises them.
void BuildCoastRoadBlocks();
// The traffic car templates and the race environment; answers what to add to each track model object.
TrackModelDressing RegisterRaceTraffic();

}  // namespace game
