#pragma once
// OpenGL 3.3 core declarations. Mesa's and the vendor-neutral libGL export every core entry point, so
// the prototypes are linked directly instead of loaded by hand. Only engine/window includes this.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
