#pragma once

#include "RenderJob.h"

#include <string>
#include <vector>

namespace tarn::render
{

/** A parsed command, or the one-line reason it could not be parsed. */
struct ParseResult
{
    Command command;
    std::string error; ///< empty on success
};

/** Reads tarn-render's arguments (without the program name). */
ParseResult parseArguments (const std::vector<std::string>& args);

/** Reads a session file's text; relative paths in it are taken from baseDir. */
ParseResult parseSession (const std::string& text, const std::string& baseDir);

/** Checks one parameter setting against the parameter table: the ID must name a
    parameter the given role reads, and the value must lie in its range (switches
    take on, off, 1, 0, true, false). Returns the error text, empty when valid. */
std::string checkSetting (const std::string& id, const std::string& valueText, bool forBus, Setting& out);

/** The text of --help. */
std::string helpText();

} // namespace tarn::render
