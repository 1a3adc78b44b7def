#include "engine/window/SkyDrawer.h"

#include "engine/window/Gl.h"

namespace engine {

namespace {
// One triangle over the whole picture, its corners from the vertex number.
const char* kVertexSource = R"(#version 330 core
out vec2 ndc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane, behind everything drawn before it
}
)";

const char* kFragmentSource = R"(#version 330 core
in vec2 ndc;
uniform mat4 inverseViewProjection;
uniform vec3 cameraPosition;
uniform vec3 towardsSun;
uniform vec3 zenith;
uniform vec3 horizon;
uniform vec3 sun;
out vec4 fragColor;
void main() {
  vec4 far = inverseViewProjection * vec4(ndc, 1.0, 1.0);
  vec3 ray = normalize(far.xyz / far.w - cameraPosition);
  float up = ray.y;
  vec3 sky = up > 0.0 ? mix(horizon, zenith, pow(up, 0.55)) : mix(horizon, horizon * 0.8, clamp(-up * 4.0, 0.0, 1.0));
  float facing = max(dot(ray, normalize(towardsSun)), 0.0);
  sky += sun * (pow(facing, 900.0) * 3.0 + pow(facing, 12.0) * 0.22);
  fragColor = vec4(sky, 1.0);
}
)";

void SetMatrix(int location, const Matrix4x4& m) { glUniformMatrix4fv(location, 1, GL_TRUE, &m.m[0][0]); }
}  // namespace

SkyDrawer::SkyDrawer()
    : program_("sky", kVertexSource, kFragmentSource),
      inverseViewProjection_(program_.Uniform("inverseViewProjection")),
      cameraPosition_(program_.Uniform("cameraPosition")),
      towardsSun_(program_.Uniform("towardsSun")),
      zenith_(program_.Uniform("zenith")),
      horizon_(program_.Uniform("horizon")),
      sun_(program_.Uniform("sun")) {
  glGenVertexArrays(1, &vertexArray_);
}

SkyDrawer::~SkyDrawer() { glDeleteVertexArrays(1, &vertexArray_); }

void SkyDrawer::Draw(const Matrix4x4& viewProjection, const Vector3& cameraPosition, const Vector3& towardsSun,
                     const Color& zenith, const Color& horizon, const Color& sun) {
  if (!program_.valid()) return;
  // Drawn after the opaque scene, only where nothing covers the far plane.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(program_.id());
  SetMatrix(inverseViewProjection_, viewProjection.inverse());
  glUniform3f(cameraPosition_, cameraPosition.x, cameraPosition.y, cameraPosition.z);
  glUniform3f(towardsSun_, towardsSun.x, towardsSun.y, towardsSun.z);
  glUniform3f(zenith_, zenith.r, zenith.g, zenith.b);
  glUniform3f(horizon_, horizon.r, horizon.g, horizon.b);
  glUniform3f(sun_, sun.r, sun.g, sun.b);
  glBindVertexArray(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

}  // namespace engine
