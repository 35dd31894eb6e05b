#pragma once

// What one run of tarn-render is asked to do, from its command line or a
// session file: the stems and their Channel settings, the Bus, the output.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarn::render
{

/** A parameter setting as typed: the parameter's ID and its value in the
    parameter's own units (switches: 0 or 1). */
using Setting = std::pair<std::string, float>;

/** One stem and the Channel it runs through. */
struct StemJob
{
    std::string path;
    std::string name;              ///< the lane name; the file name without extension when empty
    std::string statePath;         ///< a saved Channel state to start from; empty for none
    std::vector<Setting> settings; ///< applied after the state, in order
    bool solo = false;
};

/** The Bus the Channels sum into. */
struct BusJob
{
    std::string statePath;          ///< a saved Bus state to start from; empty for none
    std::string program;            ///< a factory program's name; empty for none
    std::string preset;             ///< a user preset's name; empty for none
    std::vector<Setting> settings;  ///< slot A (the live slot unless useB)
    std::vector<Setting> settingsB; ///< slot B; B starts as a copy of A
    bool useB = false;              ///< play the B slot
};

/** Sample formats the mix can be written in. */
enum class SampleFormat
{
    pcm16,
    pcm24,
    pcm32,
    float32
};

/** The whole run. */
struct RenderJob
{
    std::vector<StemJob> stems;
    BusJob bus;
    std::string outputPath;
    SampleFormat format = SampleFormat::pcm24;
    int blockSize = 512;
    std::string saveStateDir; ///< where to write every instance's state; empty for nowhere
    bool json = false;
    bool quiet = false;
    bool progress = true; ///< a progress bar, when standard error is a terminal
    int threads = 0;      ///< threads to render on: 0 for one per core, 1 for the plain host order
};

/** What the command line asks for beyond a render. */
enum class Action
{
    render,
    help,
    version,
    demo
};

/** A parsed command line: an action, its job, and for --demo the folder. */
struct Command
{
    Action action = Action::render;
    RenderJob job;
    std::string demoDir;
};

} // namespace tarn::render
