#pragma once
// Included first by every header in engine/physics/internal: those headers are the physics module's
// own, and only its sources (and its tests) are built with CORSAVIA_PHYSICS_INTERNALS defined.
#ifndef CORSAVIA_PHYSICS_INTERNALS
#error "engine/physics/internal is the physics module's own: use the headers in engine/physics"
#endif
