#pragma once

#include "ConsoleRenderer.h"

#include <string>

namespace tarn::render
{

/** The report as a table for people. */
std::string reportText (const RenderReport& report);

/** The report as JSON: levels in dB as numbers, null where a level is minus infinity. */
std::string reportJson (const RenderReport& report);

} // namespace tarn::render
