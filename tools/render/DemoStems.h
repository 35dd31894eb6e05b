#pragma once

#include "RenderJob.h"

#include <string>

namespace tarn::render
{

/** Writes three short stems (drums, bass, pad) into the folder and returns the
    job that mixes them through the console into folder/mix.wav; on failure the
    error text says why. */
RenderJob makeDemo (const std::string& folder, std::string& error);

} // namespace tarn::render
