#pragma once
// A linked vertex + fragment program. Compile and link errors are logged with the driver's message and
// leave the program invalid (nothing is drawn with it) rather than stopping the game.
#include <string_view>

namespace engine {

class ShaderProgram {
 public:
  ShaderProgram(std::string_view name, const char* vertexSource, const char* fragmentSource);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  bool valid() const { return program_ != 0; }
  unsigned id() const { return program_; }
  int Uniform(const char* name) const;

 private:
  unsigned program_ = 0;
};

}  // namespace engine
