#include "engine/window/SkyDrawer.h"

#include "engine/window/Gl.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace engine {

namespace {
// A dome round the eye, from a little below the lowest elevation the gradient reaches (its colour is
// constant from there down, and that part is left to the clear) up to the zenith, pinned to the far
// plane. The gradient and the sun's glow are smooth, so they are worked out at the dome's corners and
// blended across its facets (every pixel of a software-rendered sky would otherwise pay for them);
// the rings crowd near the horizon, where the gradient turns fastest. The sun's sharp disc is drawn
// per pixel over a small square round it alone.
constexpr int kSegments = 64;
const float kRingDegrees[] = {-16.0f, -14.5f, -8.0f, -3.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f, 5.0f, 8.0f, 12.0f,
                              16.0f, 22.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f, 80.0f};
// Half the sun square's side as seen from the eye (tan 8.5 degrees): its disc has faded to nothing
// within it.
constexpr float kSunSquare = 0.15f;

const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 direction;
uniform mat4 viewProjection;
uniform vec3 cameraPosition;
uniform vec3 towardsSun;
uniform vec3 zenith;
uniform vec3 horizon;
uniform vec3 sun;
out vec3 colour;
void main() {
  float up = direction.y;
  vec3 sky = up > 0.0 ? mix(horizon, zenith, pow(up, 0.55)) : mix(horizon, horizon * 0.8, clamp(-up * 4.0, 0.0, 1.0));
  float facing = max(dot(direction, towardsSun), 0.0);
  float f2 = facing * facing, f4 = f2 * f2;
  colour = sky + sun * (f4 * f4 * f4 * 0.22);
  gl_Position = viewProjection * vec4(cameraPosition + direction, 1.0);
  gl_Position.z = gl_Position.w;  // on the far plane, behind everything drawn before it
}
)";

const char* kFragmentSource = R"(#version 330 core
in vec3 colour;
out vec4 fragColor;
void main() { fragColor = vec4(colour, 1.0); }
)";

// The square round the sun, its corners from the vertex number (a strip of two triangles).
const char* kSunVertexSource = R"(#version 330 core
uniform mat4 viewProjection;
uniform vec3 cameraPosition;
uniform vec3 towardsSun;
uniform vec3 sunRight;
uniform vec3 sunUp;
out vec3 ray;
void main() {
  vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0 - 1.0;
  ray = towardsSun + sunRight * corner.x + sunUp * corner.y;
  gl_Position = viewProjection * vec4(cameraPosition + ray, 1.0);
  gl_Position.z = gl_Position.w;
}
)";

// The disc's power near 1 is taken as exp(k (x - 1)), which is as good as x^k where it shows; added
// to the sky beneath.
const char* kSunFragmentSource = R"(#version 330 core
in vec3 ray;
uniform vec3 towardsSun;
uniform vec3 sun;
out vec4 fragColor;
void main() {
  float facing = dot(normalize(ray), towardsSun);
  fragColor = vec4(sun * (exp2(900.0 * 1.442695 * (facing - 1.0)) * 3.0), 1.0);
}
)";

void SetMatrix(int location, const Matrix4x4& m) { glUniformMatrix4fv(location, 1, GL_TRUE, &m.m[0][0]); }
}  // namespace

SkyDrawer::SkyDrawer()
    : program_("sky", kVertexSource, kFragmentSource),
      viewProjection_(program_.Uniform("viewProjection")),
      cameraPosition_(program_.Uniform("cameraPosition")),
      towardsSun_(program_.Uniform("towardsSun")),
      zenith_(program_.Uniform("zenith")),
      horizon_(program_.Uniform("horizon")),
      sun_(program_.Uniform("sun")),
      sunProgram_("sun", kSunVertexSource, kSunFragmentSource),
      sunViewProjection_(sunProgram_.Uniform("viewProjection")),
      sunCameraPosition_(sunProgram_.Uniform("cameraPosition")),
      sunTowardsSun_(sunProgram_.Uniform("towardsSun")),
      sunRight_(sunProgram_.Uniform("sunRight")),
      sunUp_(sunProgram_.Uniform("sunUp")),
      sunColor_(sunProgram_.Uniform("sun")) {
  constexpr float kDegrees = 3.14159265f / 180.0f;
  std::vector<float> vertices;
  auto add = [&vertices](float elevation, float azimuth) {
    vertices.insert(vertices.end(), {std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                                     std::cos(elevation) * std::cos(azimuth)});
  };
  std::vector<unsigned> indices;
  const int rings = static_cast<int>(std::size(kRingDegrees));
  for (int ring = 0; ring < rings; ++ring)
    for (int i = 0; i < kSegments; ++i) add(kRingDegrees[ring] * kDegrees, 2.0f * 3.14159265f * i / kSegments);
  const unsigned top = static_cast<unsigned>(vertices.size() / 3);
  add(90.0f * kDegrees, 0.0f);
  for (int ring = 0; ring + 1 < rings; ++ring)
    for (int i = 0; i < kSegments; ++i) {
      const unsigned a = ring * kSegments + i, b = ring * kSegments + (i + 1) % kSegments;
      indices.insert(indices.end(), {a, b, b + kSegments, a, b + kSegments, a + kSegments});
    }
  for (int i = 0; i < kSegments; ++i)
    indices.insert(indices.end(), {(rings - 1) * kSegments + static_cast<unsigned>(i),
                                   (rings - 1) * kSegments + static_cast<unsigned>((i + 1) % kSegments), top});
  indexCount_ = static_cast<int>(indices.size());
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenBuffers(2, buffers_);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glGenVertexArrays(1, &sunVertexArray_);
  glBindVertexArray(0);
}

SkyDrawer::~SkyDrawer() {
  glDeleteBuffers(2, buffers_);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteVertexArrays(1, &sunVertexArray_);
}

Color SkyDrawer::BelowDome(const Color& horizon) { return Color(horizon.r * 0.8f, horizon.g * 0.8f, horizon.b * 0.8f, 1.0f); }

void SkyDrawer::Draw(const Matrix4x4& viewProjection, const Vector3& cameraPosition, const Vector3& towardsSun,
                     const Color& zenith, const Color& horizon, const Color& sun) {
  if (!program_.valid()) return;
  // Drawn after the opaque scene, only where nothing covers the far plane.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(program_.id());
  SetMatrix(viewProjection_, viewProjection);
  glUniform3f(cameraPosition_, cameraPosition.x, cameraPosition.y, cameraPosition.z);
  const Vector3 toSun = towardsSun.normalized();
  glUniform3f(towardsSun_, toSun.x, toSun.y, toSun.z);
  glUniform3f(zenith_, zenith.r, zenith.g, zenith.b);
  glUniform3f(horizon_, horizon.r, horizon.g, horizon.b);
  glUniform3f(sun_, sun.r, sun.g, sun.b);
  glBindVertexArray(vertexArray_);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
  if (sunProgram_.valid()) {
    const Vector3 side = std::abs(toSun.y) > 0.99f ? Vector3::right : Vector3::Cross(Vector3::up, toSun).normalized();
    const Vector3 right = side * kSunSquare, up = Vector3::Cross(toSun, side).normalized() * kSunSquare;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(sunProgram_.id());
    SetMatrix(sunViewProjection_, viewProjection);
    glUniform3f(sunCameraPosition_, cameraPosition.x, cameraPosition.y, cameraPosition.z);
    glUniform3f(sunTowardsSun_, toSun.x, toSun.y, toSun.z);
    glUniform3f(sunRight_, right.x, right.y, right.z);
    glUniform3f(sunUp_, up.x, up.y, up.z);
    glUniform3f(sunColor_, sun.r, sun.g, sun.b);
    glBindVertexArray(sunVertexArray_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

}  // namespace engine
