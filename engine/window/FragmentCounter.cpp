/*
 * Owns two GL query objects for its lifetime, so a GL context must be current from construction to
 * destruction. End closes and reads the queries that Begin opened, so the two must be called in
 * pairs.
 */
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
  glGenQueries(1, &passedQuery_);
}

FragmentCounter::~FragmentCounter() {
  if (query_) glDeleteQueries(1, &query_);
  if (passedQuery_) glDeleteQueries(1, &passedQuery_);
}

void FragmentCounter::Begin() {
  if (!supported_) return;
  // GL allows one active query per target: these two can overlap, but a second Begin before End
  // cannot.
  glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query_);
  glBeginQuery(GL_SAMPLES_PASSED, passedQuery_);
}

FragmentCounter::Counts FragmentCounter::End() {
  // Both counts stay -1, distinct from a measured zero.
  if (!supported_) return {};
  glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
  glEndQuery(GL_SAMPLES_PASSED);
  GLuint64 shaded = 0, passed = 0;
  glGetQueryObjectui64v(query_, GL_QUERY_RESULT, &shaded);
  glGetQueryObjectui64v(passedQuery_, GL_QUERY_RESULT, &passed);
  return {static_cast<long long>(shaded), static_cast<long long>(passed)};
}

}  // namespace engine
