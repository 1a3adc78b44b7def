#pragma once
// Parsers log every problem they find; a fuzzer finds millions. The log stays silent while fuzzing.
#include "engine/log/Log.h"

namespace fuzzing {

inline void Quiet() {
  static const bool silenced = [] {
    engine::Log::SetConsole(false);
    return true;
  }();
  (void)silenced;
}

}  // namespace fuzzing
