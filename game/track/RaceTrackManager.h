#pragma once
// The race track model: an ordered ring of cross-sections (track interfaces) with their lanes, and every
// query the drivers, the race launch and the timing ask of it. Section i is the road between interface
// i - 1 (N - 1 for i = 0) and interface i. At run time the ring is read-only apart from AdaptToCar; the
// authoring operations (RaceTrackManagerAuthoring.cpp) build and tune it beforehand.
//
// The words and short names of the model, here and in the drivers:
//   interface      one cross-section of the ring (RaceTrackManager_TrackInterface): its frame, its two
//                  wall nodes (the road's edges) and one to five lane nodes; "interfacenum" is its index.
//   race line      a lane round the ring. Lane k is the same lane at every interface; where an
//                  interface has fewer lanes, its last one stands in (the matching node).
//   lane node, RLN a race line at one interface (RaceTrackManager_RaceLineNode): its place t across the
//                  road (0 at the left wall, 1 at the right), its target speed and whether it runs
//                  against the ring (oncoming); "rlnindex" is its lane index, "prevrlnindex" the lane a
//                  car is leaving.
//   merge          where a lane ends: the next interface in the driving direction has fewer lanes.
//   td             a car's wall data (RaceTrackManager_TrackData).
//   prediction     the steering look-ahead distance: the speed times the ratio, within the minimum and
//                  maximum.
//   autopop        auto-population: lane speeds generated from the road's curvature (GenerateTrackData).
//   cast layer     the physics layer of the authoring tool's ray casts (kept with the model, unused).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/track/RaceTrackManager_TrackData.h"
#include "game/track/RaceTrackManager_TrackInterface.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game {
using namespace engine;

class RaceTrackManager : public Component {
 public:
  RaceTrackManager();

  // The live track model: the held one while its object exists, otherwise the first RaceTrackManager
  // found in the loaded scenes (kept), or nullptr. Nothing registers itself.
  static RaceTrackManager* instance();

  // ---- Run-time queries ----
  int GetInterfaceCount() const { return static_cast<int>(_trackInterfaces.size()); }
  // nullptr when index is outside 0 .. N - 1.
  const RaceTrackManager_TrackInterface* GetInterface(int index) const;
  // The same interface to change (authoring, tools, tests). The lane tables are built again at the
  // next query, so keep the pointer only for the edit at hand.
  RaceTrackManager_TrackInterface* EditInterface(int index);
  // The section containing pos, or -1: the first section whose six bounding planes all hold.
  int GetInterface(const Vector3& pos) const;
  // The same for a position known to have been in section hint a moment ago: hint and the section
  // after it are tried first, which answers a car followed step by step without a walk of the ring.
  int GetInterfaceNear(const Vector3& pos, int hint) const;
  // Orientation of the section ending at targetInterface (-N <= targetInterface < N).
  Quaternion GetTrackSectionRotation(int targetInterface) const;
  // Wall data of a car in section interfaceNum; true when the reference (the car itself when
  // referenceFrame is null) faces against the ring's forward direction. False (td untouched) for an
  // invalid section.
  bool GetTrackData(int interfaceNum, const Transform& car, RaceTrackManager_TrackData& td,
                    const Transform* referenceFrame) const;
  // The same for a car position and a reference frame given as plain values (tools and tests).
  bool GetTrackData(int interfaceNum, const Vector3& carPosition, RaceTrackManager_TrackData& td,
                    const Vector3& referencePosition, const Quaternion& referenceRotation) const;
  // The world position of the steering target ahead on the race line, with lane-merge detection.
  // Despite the name the answer is a point; callers subtract their own position. Lanes are looked up
  // with the matching rule; an invalid target interface answers the car's own position.
  Vector3 GetRoadAheadDirection(int interfacenum, int rlnindex, int prevrlnindex, float laneInterpolator,
                                const Vector3& pos, float lookaheaddistance, bool& mergeAhead,
                                float& mergeAheadDistance, float mergeDistanceResult,
                                bool isReverse = false) const;
  // Nearest lane to the right / left of lane rlnindex among the lanes of the given direction, or -1.
  int GetNextRightRaceLineNode(int interfacenum, int rlnindex, bool reverse = false) const;
  int GetNextLeftRaceLineNode(int interfacenum, int rlnindex, bool reverse = false) const;
  // The lane of section index closest to position among the lanes of the given direction; -1 when no
  // lane has that direction, 0 on a single-lane interface.
  int GetClosestRaceLine(int index, const Vector3& position, bool reverse = false) const;

  float minTrackPrediction() const { return _minTrackPrediction; }
  float maxTrackPrediction() const { return _maxTrackPrediction; }
  float predictionSpeedRatio() const { return _prediction_SpeedRatio; }
  // Display colour of lane index 0 .. 4 (track display tools); white outside that range.
  Color GetRaceLineNodeColor(int index) const;
  // Rescales every lane speed above _autopop_MinSpeed for the selected car's performance value.
  void AdaptToCar(float performanceModifier);

  // ---- Authoring operations ----
  void CreateNewInterface();
  void DeleteInterface();
  void Reset();
  void GenerateTrackData();
  void ReverseTrack();
  void SetWidth();
  void MonoToDouble();
  void ChangeAllValues();

  int currentInterface() const { return _currentInterface; }
  void currentInterface(int index) { _currentInterface = index; }
  int visualFlags() const { return _visualFlags; }
  void visualFlags(int flags) { _visualFlags = flags; }
  const Color& wallColor() const { return _wallColor; }
  void wallColor(const Color& color) { _wallColor = color; }
  int castLayer() const { return _castLayer; }
  void castLayer(int layer) { _castLayer = layer; }

  // ---- Editor-set values, stored with the track model ----
  // Name of the minimap picture under assets/tracks/ (the HUD minimap shows it).
  std::string minimap;
  float _minTrackPrediction = 4.0f;
  float _maxTrackPrediction = 30.0f;
  float _prediction_SpeedRatio = 0.2f;
  float _trackSlipModifier = 0.8f;
  Vector2 _performanceSpeedThreshold{70.0f, 140.0f};
  float _autopop_MinSpeed = 50.0f;
  float _autopop_MaxSpeed = 150.0f;
  float _autopop_CorneringBias = 1.0f;
  bool _autopop_MatchLaneSpeeds = true;
  bool _autopop_MaximumInfluences = true;
  std::array<std::string, 4> VisualOptions{"Transform Gizmos", "Track Wall Lines", "Race Line Nodes", "Influences"};
  float _interfaceSpacing = 10.0f;
  bool _showRuntimeSettings = false;
  bool _showInterfaceCreationSettings = false;
  bool _showInterfaceEditor = false;
  bool _showDisplaySettings = false;
  bool _showRaceLineNodesEditor = false;
  bool _showAutoPopulationSettings = false;
  bool _showRaceSetupSettings = false;
  bool _showEnvironmentSettings = false;
  bool _showTrackSurfaceModifiers = false;
  bool _showMyTools = false;
  int firstInterfaceToChange = 0;
  int lastInterfaceToChange = 0;
  float multiplyFactor = 0.0f;

 private:
  friend class TrackModelFile;
  friend struct TrackModelTestSeam;

  // The interface behind interface i in the forward sense, wrapping.
  int Previous(int i) const { return (i == 0 ? GetInterfaceCount() : i) - 1; }
  bool SectionContains(int i, const Vector3& pos) const;
  int Next(int i) const { return i + 1 == GetInterfaceCount() ? 0 : i + 1; }
  std::uint32_t CastMask() const { return 1u << (static_cast<unsigned>(_castLayer) & 31u); }
  // Fills td from the car position; backwards tells which way the reference faces.
  struct WallSample;
  WallSample SampleWalls(int interfaceNum, const Vector3& p) const;
  static bool FillTrackData(const WallSample& sample, bool backwards, RaceTrackManager_TrackData& td);

  // What the steering walk reads of the lanes, kept so each query does not work it out again. Each
  // model keeps its own, built from its own ring: when it is loaded, and at the first query after an
  // edit (an authoring operation, EditInterface or the file reader marks them stale), so one track
  // model is not to be queried from two threads at once.
  struct LaneTables {
    bool stale = true;
    // For every interface and both driving directions, the first interface from it onwards (itself
    // included) that has more lanes than the next one that way, or -1: where the walk meets a merge.
    std::vector<int> forwardMerge, reverseMerge;
    // Length of the piece of lane k (its matching node at either end) from the interface behind
    // interface i to interface i, at i * MaxRaceLineNodes + k, worked out as the walk would.
    std::vector<float> pieceLengths;
  };
  const LaneTables& Tables() const;
  void RebuildTables() const;
  void LanesEdited() { _laneTables.stale = true; }

  static Ref<RaceTrackManager> _instance;

  int _visualFlags = 255;
  Color _wallColor = Color::white;
  int _currentInterface = -1;
  int _castLayer = 0;
  std::vector<RaceTrackManager_TrackInterface> _trackInterfaces;
  std::array<Color, 5> _raceLineNodeColor{};
  mutable LaneTables _laneTables;
};

}  // namespace game
