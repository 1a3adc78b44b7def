#pragma once
// Counts the fragment shader runs of the draws between Begin and End (a pipeline statistics query).
// End waits for the drawing to finish: for measuring, not for every frame. Where the driver cannot
// count, End gives -1.
namespace engine {

class FragmentCounter {
 public:
  FragmentCounter();
  ~FragmentCounter();
  FragmentCounter(const FragmentCounter&) = delete;
  FragmentCounter& operator=(const FragmentCounter&) = delete;

  void Begin();
  long long End();

 private:
  unsigned query_ = 0;
  bool supported_ = false;
};

}  // namespace engine
