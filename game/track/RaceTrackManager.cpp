// Run-time queries of the track model.
#include "game/track/RaceTrackManager.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/track/GI_Math.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <limits>

namespace game {

namespace {

// The side test of the plane through `point` facing `normal` (already unit): true exactly when
// dot(normal, p) - dot(normal, point) > 0, as the maths types define it.
bool OnTrueSide(const Vector3& normal, const Vector3& point, const Vector3& p) {
  return Vector3::Dot(normal, p) + -Vector3::Dot(normal, point) > 0.0f;
}

// The maths types' length and normalisation (zero below 1e-5), inlined: these queries run every step.
inline float Length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// Unit(v) for a v whose Length is already known.
inline Vector3 UnitOfLength(const Vector3& v, float length) { return length > 0.00001f ? v / length : Vector3::zero; }
inline Vector3 Unit(const Vector3& v) { return UnitOfLength(v, Length(v)); }
inline Vector3 Horizontal(const Vector3& v) { return Unit(Vector3(v.x, 0.0f, v.z)); }

Plane WallPlane(const Vector3& normal, const Vector3& wallNode) {
  Plane plane;
  plane.normal = normal;
  plane.distance = Vector3::Dot(wallNode, normal);
  return plane;
}

}  // namespace

Ref<RaceTrackManager> RaceTrackManager::_instance;

RaceTrackManager::RaceTrackManager()
    : _raceLineNodeColor{Color::blue, Color::red, Color::green, Color::yellow, Color::magenta} {}

RaceTrackManager* RaceTrackManager::instance() {
  if (!_instance) _instance = Object::FindObjectOfType<RaceTrackManager>();
  return _instance.get();
}

const RaceTrackManager_TrackInterface* RaceTrackManager::GetInterface(int index) const {
  if (index < 0 || index >= GetInterfaceCount()) return nullptr;
  return &_trackInterfaces[index];
}

RaceTrackManager_TrackInterface* RaceTrackManager::EditInterface(int index) {
  if (index < 0 || index >= GetInterfaceCount()) return nullptr;
  LanesEdited();
  return &_trackInterfaces[index];
}

bool RaceTrackManager::SectionContains(int i, const Vector3& pos) const {
  const RaceTrackManager_TrackInterface& a = _trackInterfaces[Previous(i)];
  const RaceTrackManager_TrackInterface& b = _trackInterfaces[i];
  // The two vertical end planes first: they reject almost every section at once.
  if (!OnTrueSide(Horizontal(a.look()), a.position(), pos)) return false;
  if (OnTrueSide(Horizontal(b.look()), b.position(), pos)) return false;
  Vector3 leftNormal = Unit(Vector3::Cross(Vector3::up, b.leftWallNode() - a.leftWallNode()));
  if (!OnTrueSide(leftNormal, a.leftWallNode(), pos)) return false;
  Vector3 rightNormal = Unit(Vector3::Cross(b.rightWallNode() - a.rightWallNode(), Vector3::up));
  if (!OnTrueSide(rightNormal, a.rightWallNode(), pos)) return false;
  Vector3 d = b.position() - a.position();
  Vector3 mid = a.position() + d * 0.5f;
  Vector3 ceilingNormal = Unit(Vector3::Cross(Vector3::Cross(d, Vector3::up), d));
  if (OnTrueSide(ceilingNormal, mid + Vector3::up * 3.0f, pos)) return false;
  Vector3 floorNormal = Unit(Vector3::Cross(d, Vector3::Cross(d, Vector3::up)));
  return !OnTrueSide(floorNormal, mid - Vector3::up * 1.0f, pos);
}

int RaceTrackManager::GetInterface(const Vector3& pos) const {
  const int n = GetInterfaceCount();
  for (int i = 0; i < n; ++i) {
    if (SectionContains(i, pos)) return i;
  }
  return -1;
}

int RaceTrackManager::GetInterfaceNear(const Vector3& pos, int hint) const {
  const int n = GetInterfaceCount();
  if (hint >= 0 && hint < n) {
    if (SectionContains(hint, pos)) return hint;
    if (SectionContains(Next(hint), pos)) return Next(hint);
  }
  return GetInterface(pos);
}

Quaternion RaceTrackManager::GetTrackSectionRotation(int targetInterface) const {
  const int n = GetInterfaceCount();
  int t = targetInterface < 0 ? targetInterface + n : targetInterface;
  if (t < 0 || t >= n) return Quaternion::identity;
  const RaceTrackManager_TrackInterface& a = _trackInterfaces[t % n];
  const RaceTrackManager_TrackInterface& b = _trackInterfaces[(t == 0 ? n : t) - 1];
  return Quaternion::LookRotation((a.position() - b.position()).normalized(), Vector3::up);
}

struct RaceTrackManager::WallSample {
  Vector3 leftNormal, rightNormal;
  Vector3 leftWallNode, rightWallNode;
  float leftDistance = 0.0f, rightDistance = 0.0f;
  Vector3 direction;
  Vector3 footOnLeftWall;
};

RaceTrackManager::WallSample RaceTrackManager::SampleWalls(int interfaceNum, const Vector3& p) const {
  const RaceTrackManager_TrackInterface& b = _trackInterfaces[interfaceNum];
  const RaceTrackManager_TrackInterface& a = _trackInterfaces[Previous(interfaceNum)];
  WallSample s;
  s.leftNormal = Vector3::Cross(Vector3::up, b.leftWallNode() - a.leftWallNode()).normalized();
  s.rightNormal = Vector3::Cross(b.rightWallNode() - a.rightWallNode(), Vector3::up).normalized();
  s.leftWallNode = b.leftWallNode();
  s.rightWallNode = b.rightWallNode();
  s.leftDistance = Vector3::Dot(p - b.leftWallNode(), s.leftNormal);
  s.rightDistance = Vector3::Dot(p - b.rightWallNode(), s.rightNormal);
  s.direction = (b.position() - a.position()).normalized();
  s.footOnLeftWall = p - s.leftNormal * s.leftDistance;
  return s;
}

bool RaceTrackManager::FillTrackData(const WallSample& s, bool backwards, RaceTrackManager_TrackData& td) {
  Plane left = WallPlane(s.leftNormal, s.leftWallNode);
  Plane right = WallPlane(s.rightNormal, s.rightWallNode);
  if (backwards) {
    td.LeftWallDistance = s.rightDistance;
    td.LeftWallPlane = right;
    td.RightWallDistance = s.leftDistance;
    td.RightWallPlane = left;
    td.Direction = -s.direction;
    return true;
  }
  td.LeftWallDistance = s.leftDistance;
  td.LeftWallPlane = left;
  td.RightWallDistance = s.rightDistance;
  td.RightWallPlane = right;
  td.Direction = s.direction;
  return false;
}

bool RaceTrackManager::GetTrackData(int interfaceNum, const Transform& car, RaceTrackManager_TrackData& td,
                                    const Transform* referenceFrame) const {
  if (GetInterface(interfaceNum) == nullptr) return false;
  WallSample s = SampleWalls(interfaceNum, car.position());
  const Transform& reference = referenceFrame != nullptr ? *referenceFrame : car;
  return FillTrackData(s, reference.InverseTransformPoint(s.footOnLeftWall).x > 0.0f, td);
}

bool RaceTrackManager::GetTrackData(int interfaceNum, const Vector3& carPosition, RaceTrackManager_TrackData& td,
                                    const Vector3& referencePosition, const Quaternion& referenceRotation) const {
  if (GetInterface(interfaceNum) == nullptr) return false;
  WallSample s = SampleWalls(interfaceNum, carPosition);
  // The track's left wall seen on the reference's right means the reference faces backwards.
  Vector3 local = Quaternion::Inverse(referenceRotation) * (s.footOnLeftWall - referencePosition);
  return FillTrackData(s, local.x > 0.0f, td);
}

void RaceTrackManager::RebuildTables() const {
  const int n = GetInterfaceCount();
  constexpr int K = RaceTrackManager_TrackInterface::MaxRaceLineNodes;
  LaneTables& t = _laneTables;
  auto lanes = [this](int i) { return _trackInterfaces[i].raceLineNodeCount(); };
  t.forwardMerge.assign(n, -1);
  t.reverseMerge.assign(n, -1);
  // Two sweeps against each direction: the second carries the first merge met across the ring's seam.
  int next = -1;
  for (int sweep = 0; sweep < 2; ++sweep) {
    for (int i = n - 1; i >= 0; --i) {
      if (lanes(i) > lanes(Next(i))) next = i;
      t.forwardMerge[i] = next;
    }
  }
  next = -1;
  for (int sweep = 0; sweep < 2; ++sweep) {
    for (int i = 0; i < n; ++i) {
      if (lanes(i) > lanes(Previous(i))) next = i;
      t.reverseMerge[i] = next;
    }
  }
  // The same expression as the walk's, on the same nodes: the lengths come out bit for bit as the walk
  // would measure them (in either direction, as a difference and its negation square alike). A piece
  // touching an interface without lanes is one no walk can take.
  t.pieceLengths.assign(static_cast<std::size_t>(n) * K, std::numeric_limits<float>::quiet_NaN());
  for (int i = 0; i < n; ++i) {
    const RaceTrackManager_TrackInterface& here = _trackInterfaces[i];
    const RaceTrackManager_TrackInterface& behind = _trackInterfaces[Previous(i)];
    if (here.raceLineNodeCount() == 0 || behind.raceLineNodeCount() == 0) continue;
    for (int k = 0; k < K; ++k) {
      t.pieceLengths[i * K + k] =
          Length(here.GetMatchingRaceLineNode(k)->position() - behind.GetMatchingRaceLineNode(k)->position());
    }
  }
  t.stale = false;
}

inline const RaceTrackManager::LaneTables& RaceTrackManager::Tables() const {
  if (_laneTables.stale) RebuildTables();
  // A change of the ring that did not mark the tables stale would show here first.
  assert(_laneTables.forwardMerge.size() == _trackInterfaces.size() && "lane tables of another ring");
  return _laneTables;
}

Vector3 RaceTrackManager::GetRoadAheadDirection(int interfacenum, int rlnindex, int prevrlnindex,
                                                float laneInterpolator, const Vector3& pos,
                                                float lookaheaddistance, bool& mergeAhead,
                                                float& mergeAheadDistance, float mergeDistanceResult,
                                                bool isReverse) const {
  const int n = GetInterfaceCount();
  mergeAhead = false;
  if (interfacenum < 0 || interfacenum >= n) return pos;
  const int R = rlnindex < 0 ? 0 : rlnindex;
  const int P = prevrlnindex < 0 ? 0 : prevrlnindex;
  int index = interfacenum;
  int otherIndex = isReverse ? (index == n - 1 ? 0 : index + 1) : (index == 0 ? n - 1 : index - 1);
  const RaceTrackManager_TrackInterface* cur = &_trackInterfaces[index];
  const RaceTrackManager_TrackInterface* other = &_trackInterfaces[otherIndex];
  const int step = isReverse ? -1 : 1;
  auto node = [](const RaceTrackManager_TrackInterface* x, int lane) -> const Vector3& {
    return x->GetMatchingRaceLineNode(lane)->position();
  };
  // Where lanes P and R match the same nodes at both ends of a piece, every value worked out for lane R
  // on it is the one lane P would give, to the bit, and is used for both (the usual case: no lane change).
  auto sharedPiece = [R, P](const RaceTrackManager_TrackInterface* a, const RaceTrackManager_TrackInterface* b) {
    return R == P || (a->GetMatchingRaceLineNodeIndex(R) == a->GetMatchingRaceLineNodeIndex(P) &&
                      b->GetMatchingRaceLineNodeIndex(R) == b->GetMatchingRaceLineNodeIndex(P));
  };
  const LaneTables& tables = Tables();
  // Lane R's pieces between lane nodes have their lengths in the table, under the interface that ends
  // them in ring order (lanes beyond the last possible one match its node everywhere).
  constexpr int K = RaceTrackManager_TrackInterface::MaxRaceLineNodes;
  const float* pieceLengths = tables.pieceLengths.data() + (R < K ? R : K - 1);
  auto pieceLength = [&] { return pieceLengths[(isReverse ? otherIndex : index) * K]; };

  // The car projected onto both lane lines of its own section.
  const Vector3 nR = Unit(node(cur, R) - node(other, R));
  Vector3 startR = node(other, R) + nR * Vector3::Dot(nR, pos - node(other, R));
  const bool ownPieceShared = sharedPiece(cur, other);
  const Vector3 nP = ownPieceShared ? nR : Unit(node(cur, P) - node(other, P));
  const Vector3 startP = ownPieceShared ? startR : node(other, P) + nP * Vector3::Dot(nP, pos - node(other, P));
  // Lane P ending at the car's own target interface: the car stays on it whatever the progress.
  const int kCur = cur->GetMatchingRaceLineNodeIndex(P);
  const int kOther = other->GetMatchingRaceLineNodeIndex(P);

  bool merge = false;
  float mergeDistance = 0.0f;
  float look = lookaheaddistance;
  float remaining = mergeDistanceResult;
  // The outputs are written once at the end, so the walk keeps the ring in registers while it runs.
  auto answer = [&](const Vector3& point) {
    mergeAhead = merge;
    if (merge) mergeAheadDistance = mergeDistance;
    return point;
  };
  // A merge is where the interface just left has more lanes than the one ahead, met with merge
  // distance left.
  auto seeMerge = [&] {
    if (remaining > 0.0f && !merge && other->raceLineNodeCount() > cur->raceLineNodeCount()) {
      merge = true;
      mergeDistance = mergeDistanceResult - remaining;
    }
  };
  // Lanes without length or non-finite distances would never be used up: after every lap the walk
  // checks that it still makes progress, and otherwise answers with what it has.
  int stepsThisLap = 0;
  float lookAtLapStart = look;
  float remainingAtLapStart = remaining;
  // Moves on to the next piece, of which m was the length; false once a whole lap went by without
  // progress.
  auto advance = [&](float m, bool found) {
    remaining -= m;
    otherIndex = index;
    index += step;
    if (index == n) index = 0;
    if (index == -1) index = n - 1;
    other = cur;
    cur = &_trackInterfaces[index];
    if (++stepsThisLap < n) return true;
    bool lookProgress = found || look < lookAtLapStart;
    bool mergeProgress = remaining <= 0.0f || remaining < remainingAtLapStart;
    if (!lookProgress || !mergeProgress) return false;
    stepsThisLap = 0;
    lookAtLapStart = look;
    remainingAtLapStart = remaining;
    return true;
  };

  // The lane is walked piece by piece until the look-ahead distance is used up inside one; past the
  // car's own piece each one starts on lane R's node behind.
  float m = Length(node(cur, R) - startR);
  bool ownPiece = true;
  while (!(m >= look)) {
    if (m < look) look -= m;
    seeMerge();
    if (!advance(m, false)) return answer(node(other, R));
    ownPiece = false;
    m = pieceLength();
  }
  if (!ownPiece) startR = node(other, R);

  // On the car's own piece its direction is the one the projection used; past it, the piece over its
  // length.
  const Vector3 pieceR = ownPiece ? nR : UnitOfLength(node(cur, R) - startR, m);
  Vector3 fromP = startP;
  Vector3 pieceP = nP;
  if (!ownPiece) {
    const bool shared = sharedPiece(cur, other);
    fromP = shared ? startR : node(other, P);
    pieceP = shared ? pieceR : Unit(node(cur, P) - node(other, P));
  }
  const Vector3 onP = fromP + pieceP * look;
  // The maths types' Lerp, whose own clamp leaves a clamped value as it is.
  const Vector3 result =
      kCur < kOther ? onP : Vector3::LerpUnclamped(onP, startR + pieceR * look, Mathf::Clamp01(laneInterpolator));

  // From here on only a merge can still change the answer, and only one reached with merge distance
  // left. Once one is seen, or the next one lies out of reach, the walk would end with `result` anyway:
  // the lane ahead of the car is at least as long as the straight line to any of its nodes, so a merge
  // node farther than the distance left (with a margin for rounding) is out of reach, and so is every
  // merge after it.
  const std::vector<int>& nextMerge = isReverse ? tables.reverseMerge : tables.forwardMerge;
  for (;;) {
    seeMerge();
    if (remaining <= 0.0f || merge) return answer(result);
    const float left = remaining - m;
    if (!(left > 0.0f)) return answer(result);
    const int next = nextMerge[index];
    if (next < 0) return answer(result);
    const float reach = left * 1.0001f + 0.001f;
    if ((node(&_trackInterfaces[next], R) - node(cur, R)).sqrMagnitude() > reach * reach) return answer(result);
    if (!advance(m, true)) return answer(result);
    m = pieceLength();
  }
}

// Lane indices beyond an interface's lanes name its last lane (the matching rule), so a car whose lane
// has merged away still finds its neighbours; an invalid interface or a negative lane has none.
int RaceTrackManager::GetNextRightRaceLineNode(int interfacenum, int rlnindex, bool reverse) const {
  const RaceTrackManager_TrackInterface* at = GetInterface(interfacenum);
  if (at == nullptr || rlnindex < 0 || at->raceLineNodeCount() == 0) return -1;
  const RaceTrackManager_TrackInterface& it = *at;
  const float t = it.GetMatchingRaceLineNode(rlnindex)->tValue();
  int best = -1;
  float bestGap = Mathf::Infinity;
  for (int i = 0; i < it.raceLineNodeCount(); ++i) {
    const RaceTrackManager_RaceLineNode& n = *it.GetRaceLineNode(i);
    if (n.reverse() != reverse || !(n.tValue() > t)) continue;
    float gap = n.tValue() - t;
    if (gap < bestGap) {
      bestGap = gap;
      best = i;
    }
  }
  return best;
}

int RaceTrackManager::GetNextLeftRaceLineNode(int interfacenum, int rlnindex, bool reverse) const {
  const RaceTrackManager_TrackInterface* at = GetInterface(interfacenum);
  if (at == nullptr || rlnindex < 0 || at->raceLineNodeCount() == 0) return -1;
  const RaceTrackManager_TrackInterface& it = *at;
  const float t = it.GetMatchingRaceLineNode(rlnindex)->tValue();
  int best = -1;
  float bestGap = Mathf::Infinity;
  for (int i = it.raceLineNodeCount() - 1; i >= 0; --i) {
    const RaceTrackManager_RaceLineNode& n = *it.GetRaceLineNode(i);
    if (n.reverse() != reverse || !(n.tValue() < t)) continue;
    float gap = t - n.tValue();
    if (gap < bestGap) {
      bestGap = gap;
      best = i;
    }
  }
  return best;
}

// An invalid section (a car found on no section passes -1) has no closest lane.
int RaceTrackManager::GetClosestRaceLine(int index, const Vector3& position, bool reverse) const {
  if (GetInterface(index) == nullptr) return -1;
  const RaceTrackManager_TrackInterface& b = _trackInterfaces[index];
  if (b.raceLineNodeCount() < 2) return 0;
  const RaceTrackManager_TrackInterface& a = _trackInterfaces[Previous(index)];
  int best = -1;
  float bestDistance = 100000000.0f;
  for (int k = 0; k < b.raceLineNodeCount(); ++k) {
    const RaceTrackManager_RaceLineNode& node = *b.GetRaceLineNode(k);
    if (node.reverse() != reverse) continue;
    float d = GI_Math::DistanceToLineSegment(position, a.GetMatchingRaceLineNode(k)->position(), node.position());
    if (d < bestDistance) {
      bestDistance = d;
      best = k;
    }
  }
  return best;
}

Color RaceTrackManager::GetRaceLineNodeColor(int index) const {
  if (index < 0 || index >= static_cast<int>(_raceLineNodeColor.size())) return Color::white;
  return _raceLineNodeColor[index];
}

void RaceTrackManager::AdaptToCar(float performanceModifier) {
  const float scale = 1.0f + performanceModifier / 100.0f;
  for (RaceTrackManager_TrackInterface& it : _trackInterfaces) {
    for (int k = 0; k < it.raceLineNodeCount(); ++k) {
      RaceTrackManager_RaceLineNode& node = *it.GetRaceLineNode(k);
      if (node.speed() > _autopop_MinSpeed) node.speed(_autopop_MinSpeed + (node.speed() - _autopop_MinSpeed) * scale);
    }
  }
}

}  // namespace game
