#pragma once
// Making tweens, and completing, killing and asking about them by target. Each tween is driven by the
// present engine's tween system (see TweenSystem.h); without an engine it is refused (logged) and the
// handle is empty. The default ease is OutQuad (quick start, gentle stop); pass another with SetEase.
//
// Targets: moves, rotations, look-at turns and scales work on the Transform; fades work on the image or
// text, the canvas group or the audio source; anchored moves on the RectTransform. Complete(target),
// Kill(target) and IsTweening(target) take that component (sequences count when any tween in them works
// on it).
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTarget.h"

#include <functional>

namespace engine {

class AudioSource;
class CanvasGroup;
class Graphic;
class RectTransform;
class Transform;

namespace Tweens {

Tween Move(Transform* transform, Vector3 to, float duration);
Tween MoveLocal(Transform* transform, Vector3 to, float duration);
// Turns to a world rotation (the shorter way round), or to Euler angles in degrees.
Tween Rotate(Transform* transform, Quaternion to, float duration);
Tween Rotate(Transform* transform, Vector3 eulerDegrees, float duration);
Tween RotateLocal(Transform* transform, Quaternion to, float duration);
Tween RotateLocal(Transform* transform, Vector3 eulerDegrees, float duration);
// Turns to face `point` (as it is when the tween starts), up kept near `worldUp`.
Tween LookAt(Transform* transform, Vector3 point, float duration, Vector3 worldUp = Vector3::up);
Tween ScaleLocal(Transform* transform, Vector3 to, float duration);
Tween MoveAnchored(RectTransform* rect, Vector2 to, float duration);

// The alpha of an image's or text's colour, of a canvas group, or an audio source's volume.
Tween Fade(Graphic* graphic, float alpha, float duration);
Tween Fade(CanvasGroup* group, float alpha, float duration);
Tween Fade(AudioSource* source, float volume, float duration);
Tween ColorTo(Graphic* graphic, Color to, float duration);

// Any float: `get` is read when the tween starts, `set` receives every value. No target unless given
// with SetTarget.
Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration);

Sequence NewSequence();

int Complete(const TweenTarget& target);
int Kill(const TweenTarget& target, bool complete = false);
bool IsTweening(const TweenTarget& target);
int KillAll();

}  // namespace Tweens

}  // namespace engine
