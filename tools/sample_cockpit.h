#pragma once
// A fighter cockpit in screen positions: every sprite is meant to be drawn
// with its origin at the top-left corner of the screen, where the viewer puts
// the origin of a cockpit file.
#include <vector>

#include "sample_canvas.h"

namespace glymr::samples {

// Canopy struts and dashboard with the recesses of the instruments; the view
// out of the canopy is left undrawn.
SpriteArt cockpit_frame();

// The guns firing from the lower corners of the canopy towards the sights,
// left and right.
std::vector<SpriteArt> laser_fire();

// What is drawn over the frame, nine groups: radar, target display, shield
// display, speed and fuel gauges, gun sights, warning lights, laser fire, the
// message line and cracks in the canopy.
std::vector<std::vector<SpriteArt>> cockpit_instruments();

}  // namespace glymr::samples
