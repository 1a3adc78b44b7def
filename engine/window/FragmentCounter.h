#pragma once
// Counts the fragment shader runs of the draws between Begin and End (a pipeline statistics query),
// and the fragments among them that passed the depth test. A software renderer tests depth before it
// shades, so a fragment hidden by what was drawn earlier costs little: the second count is the one an
// order of drawing changes. End waits for the drawing to finish: for measuring, not for every frame.
// Where the driver cannot count, End gives -1.
namespace engine {

class FragmentCounter {
 public:
  FragmentCounter();
  ~FragmentCounter();
  FragmentCounter(const FragmentCounter&) = delete;
  FragmentCounter& operator=(const FragmentCounter&) = delete;

  struct Counts {
    long long shaded = -1;
    long long passed = -1;  // of those, the ones that passed the depth test
  };
  void Begin();
  Counts End();

 private:
  unsigned query_ = 0;
  unsigned passedQuery_ = 0;
  bool supported_ = false;
};

}  // namespace engine
