#pragma once
// A display for window tests: the one in $DISPLAY when there is one, else a private Xvfb server started
// for the test program (and stopped at its end). Tests skip, saying why, when neither can be had.
#include <string>

namespace engine::testing {

class VirtualDisplay {
 public:
  // The shared display of this test program; started on first use.
  static VirtualDisplay& Get();
  bool available() const { return available_; }
  const std::string& whyNot() const { return whyNot_; }
  ~VirtualDisplay();

 private:
  VirtualDisplay();
  bool available_ = false;
  std::string whyNot_;
  int serverPid_ = 0;
};

}  // namespace engine::testing

// Skips the test when no display can be had.
#define REQUIRE_DISPLAY()                                                                 \
  do {                                                                                    \
    if (!::engine::testing::VirtualDisplay::Get().available())                            \
      GTEST_SKIP() << ::engine::testing::VirtualDisplay::Get().whyNot();                   \
  } while (false)
