#pragma once
// The on-screen warning of a save the disk refused: a strip with the localised text, under a holder
// that carries the SaveProblemNotice, hidden until a save fails. The garage and the race results put
// one up.
#include "game/scenes/UiLayout.h"

namespace game {

// The holder, placed in `frame` under `parent`; its "SaveProblemBanner" child is the strip.
Object* BuildSaveProblemBanner(Object* parent, const UiFrame& frame, int fontSize);

}  // namespace game
