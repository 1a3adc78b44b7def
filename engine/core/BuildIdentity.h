#pragma once
// Which build of the program is running: the linker's build ID of the executable, as hex. Two
// processes with the same identity run the same code, so a recorded run replays the same in both.
#include <string>

namespace engine {

// "corsavia 0.1.0+<build id>"; without a build ID note, just the version.
std::string BuildIdentity();

}  // namespace engine
