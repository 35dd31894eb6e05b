#pragma once

// The maker's preset library: the preset text format and the per-user preset store.

#include "corvan/presets/AtomicFile.h"
#include "corvan/presets/FileStem.h"
#include "corvan/presets/Preset.h"
#include "corvan/presets/PresetFolders.h"
#include "corvan/presets/PresetName.h"
#include "corvan/presets/PresetPaths.h"
#include "corvan/presets/PresetResult.h"
#include "corvan/presets/PresetText.h"
#include "corvan/presets/Store.h"
#include "corvan/presets/TextEscaping.h"
