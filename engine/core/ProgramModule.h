#pragma once
// Parts of the program built as shared modules of their own (engine/vision, engine/network), so that
// the libraries they link are loaded the first time they are needed rather than at every start: the
// dynamic loader's work grows with every library linked into the program.
//
// OpenProgramModule looks for `fileName` beside the program, then at `builtAt` (where this build made
// it: test and benchmark programs live in other folders), opens it and answers its function `entry`;
// nullptr, with the reason logged, when there is none. An opened module stays for the run.
//
// A module that calls back into the program is opened with every symbol bound at once
// (`ModuleBinding::Now`): one that does not fit the program fails here, logged, rather than ending the
// program halfway through its work. A module that needs only its own libraries lets their functions be
// bound on first call (`Lazy`), which is the cheaper.
#include "engine/log/Log.h"

#include <filesystem>
#include <string>

namespace engine {

enum class ModuleBinding { Now, Lazy };

void* OpenProgramModule(const std::string& fileName, const std::filesystem::path& builtAt, const char* entry,
                        ModuleBinding binding);

// The interface a module's entry answers for the version of it this program was built with: nullptr
// when there is no module, or `otherVersion` logged when the module was built for another version.
// `Interface` names its module's kFileName, kEntry and kInterfaceVersion; the module defines kEntry as
// extern "C" const Interface* kEntry(int interfaceVersion).
template <typename Interface>
const Interface* OpenModuleInterface(const std::filesystem::path& builtAt, ModuleBinding binding,
                                     const char* otherVersion) {
  using Entry = const Interface* (*)(int interfaceVersion);
  void* entry = OpenProgramModule(Interface::kFileName, builtAt, Interface::kEntry, binding);
  if (!entry) return nullptr;
  const Interface* module = reinterpret_cast<Entry>(entry)(Interface::kInterfaceVersion);
  if (!module) Log::Error("{}", otherVersion);
  return module;
}

}  // namespace engine
