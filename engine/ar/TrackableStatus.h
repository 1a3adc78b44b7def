#pragma once
// How well the tracker sees one image target, as the scan screen's handlers receive it.
//   NO_POSE           not seen
//   LIMITED           followed, but with too few points for a reliable pose
//   DETECTED          found in this frame by matching its features
//   TRACKED           followed from frame to frame with a good pose
//   EXTENDED_TRACKED  followed well while most of it lies outside the picture
#include <string_view>

namespace engine::ar {

enum class TrackableStatus { NO_POSE = 0, LIMITED = 1, DETECTED = 2, TRACKED = 3, EXTENDED_TRACKED = 4 };

std::string_view ToString(TrackableStatus status);

}  // namespace engine::ar
