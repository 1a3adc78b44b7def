// A module that fits the program: its entry answers for the interface version it was built with.
#include "tests/engine/modules/TestModule.h"

namespace {
class Fitting final : public testing_support::TestModule {
 public:
  int Answer() const override { return 42; }
};
}  // namespace

extern "C" __attribute__((visibility("default"))) const testing_support::TestModule* CorsaviaTestModule(int interfaceVersion) {
  static const Fitting module;
  return interfaceVersion == testing_support::TestModule::kInterfaceVersion ? &module : nullptr;
}
