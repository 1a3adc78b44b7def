// A module built for a program that exported a function this one does not have: bound at once, it
// cannot be opened; bound lazily, it would end the program at its first call.
extern "C" int CorsaviaTestFunctionTheProgramLacks();

extern "C" __attribute__((visibility("default"))) int CorsaviaTestUnfittingModule(int) {
  return CorsaviaTestFunctionTheProgramLacks();
}
