#pragma once

/** The glass painting primitives that views, widgets and the lane rack call directly. */

#include "loomkit/look/GlassChip.h"
#include "loomkit/look/GrainTile.h"
#include "loomkit/look/Ground.h"
#include "loomkit/look/HeroReadout.h"
#include "loomkit/look/SurfaceDetails.h"
