#pragma once

/** The glass painting primitives that views, widgets and the lane rack call directly. */

#include "loomkit/glass/GlassChip.h"
#include "loomkit/glass/GrainTile.h"
#include "loomkit/glass/Ground.h"
#include "loomkit/glass/HeroReadout.h"
#include "loomkit/glass/SurfaceDetails.h"
