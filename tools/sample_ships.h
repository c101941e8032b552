#pragma once
// The ships of the sample files, as solid models.
#include "sample_mesh.h"

namespace glymr::samples {

// A light fighter, about 4 units from tail to nose: a tapered fuselage with a
// glass canopy, swept wings with cannon pods, twin fins and two engines.
Mesh fighter_mesh();

// A carrier about 10 units long: box hull, tapered bow, bridge tower, flight
// deck, turrets, side sponsons and a block of three engines.
Mesh capship_mesh();

// A cargo hauler: a cockpit pod on a long spine carrying six containers.
Mesh freighter_mesh();

}  // namespace glymr::samples
