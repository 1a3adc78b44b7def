#pragma once
// The interface of the test modules, as a program module's header gives it (see ProgramModule.h).

namespace testing_support {

class TestModule {
 public:
  static constexpr const char* kFileName = "corsavia-test-module.so";
  static constexpr const char* kEntry = "CorsaviaTestModule";
  static constexpr int kInterfaceVersion = 3;

  virtual ~TestModule() = default;
  virtual int Answer() const = 0;
};

}  // namespace testing_support
