#pragma once
// The game's scenes, registered with the engine by name and build index. Each scene's builder lists
// the objects it holds and their authored values in one place.
namespace game {

inline constexpr const char* kBootSceneName = "Boot";  // build index 0: the scene the program starts in
inline constexpr int kBootSceneIndex = 0;

// Registers every scene of the game with the present engine.
void RegisterGameScenes();

}  // namespace game
