#pragma once
// Frame and physics-step clocks, read by game code through Time's static accessors. The game loop owns
// the state (TimeState, one per Engine) and advances it; without an Engine every accessor gives defaults.
//
// Scaled time (time, deltaTime, fixedTime) advances by the frame time times timeScale; timeScale 0
// freezes it, and with it fixed steps, Seconds() waits and timed calls. Unscaled time always runs.
// Inside FixedUpdate and the fixed-step systems, deltaTime is fixedDeltaTime and time is fixedTime.
// realtimeSinceStartup follows the loop's clock: the wall clock when the loop is paced to real time,
// the fixed frame clock in a headless run as fast as possible (so that run is repeatable).
namespace engine {

struct TimeState {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float smoothDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // longest frame counted, so one hitch cannot run a burst of steps
  float timeScale = 1.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  double realtimeSinceStartup = 0.0;
  int frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float smoothDeltaTime();
  static float fixedDeltaTime();
  static float maximumDeltaTime();
  static float timeScale();
  static float time();
  static float unscaledTime();
  static float fixedTime();
  static float realtimeSinceStartup();
  static int frameCount();
  static bool inFixedTimeStep();

  // Negative values are refused (logged); 0 pauses.
  static void SetTimeScale(float scale);
  // Values <= 0 are refused (logged).
  static void SetFixedDeltaTime(float step);
  static void SetMaximumDeltaTime(float step);

  // The present engine's state (nullptr without an Engine).
  static TimeState* State();
};

}  // namespace engine
