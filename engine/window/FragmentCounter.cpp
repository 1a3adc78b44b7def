#include "engine/window/FragmentCounter.h"

#include "engine/window/Gl.h"

#include <cstring>

namespace engine {

FragmentCounter::FragmentCounter() {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count && !supported_; ++i) {
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    supported_ = name && std::strcmp(name, "GL_ARB_pipeline_statistics_query") == 0;
  }
  if (supported_) glGenQueries(1, &query_);
}

FragmentCounter::~FragmentCounter() {
  if (query_) glDeleteQueries(1, &query_);
}

void FragmentCounter::Begin() {
  if (supported_) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query_);
}

long long FragmentCounter::End() {
  if (!supported_) return -1;
  glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
  GLuint64 fragments = 0;
  glGetQueryObjectui64v(query_, GL_QUERY_RESULT, &fragments);
  return static_cast<long long>(fragments);
}

}  // namespace engine
