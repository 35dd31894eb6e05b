/*
 * Turns command-line words or a session file's text into a ParseResult that holds the action and
 * the RenderJob, or a one-line error. parseArguments walks the arguments once, attaching each stem
 * option to the last stem path seen and each Bus option to the Bus. When --session is given, it
 * then parses that file with parseSession and lays the command line's output options over it. Both
 * parsers check every parameter setting with checkSetting against the parameter table, so a parsed
 * job holds only known IDs, each for the right role and within its range.
 */
#include "JobParser.h"

#include "plugin/params/ParameterTable.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarn::render
{
namespace
{
    /** Reads a whole text as a finite number. */
    bool readNumber (const std::string& text, float& out)
    {
        // strtod on an empty text stops at its start, which is also its end, so without this check
        // "" would read as 0.
        if (text.empty())
            return false;

        // strtod sets errno only on a range error and never clears it, so a stale ERANGE could
        // reject a good number.
        errno = 0;
        char* end = nullptr;
        const auto v = std::strtod (text.c_str(), &end);

        // The whole text must be the number: "40%" and "4 0" fail, and "inf" or "nan", though
        // strtod reads them, fail the finite test.
        if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite (v))
            return false;

        out = static_cast<float> (v);
        return true;
    }

    bool readSwitch (const std::string& text, float& out)
    {
        // Matches are exact and case-sensitive: "on" and "yes" read as 1, "off" and "no" read as
        // 0, and "On" is rejected.
        for (const auto* on : {"on", "1", "true", "yes"})
            if (text == on)
                return out = 1.0f, true;

        for (const auto* off : {"off", "0", "false", "no"})
            if (text == off)
                return out = 0.0f, true;

        return false;
    }

    /** Formats a range end the way the parameter shows it. */
    std::string formatValue (float v)
    {
        // Default stream formatting gives "-12", "200" or "0.5", with no trailing zeros.
        std::ostringstream s;
        s << v;
        return s.str();
    }

    bool readBlockSize (const std::string& text, int& out)
    {
        float v = 0.0f;
        // Only whole numbers from 1 to 8192 pass: "512" and "512.0" give 512, "1e3" gives 1000,
        // and "0" and "12.5" fail.
        if (!readNumber (text, v) || v != std::floor (v) || v < 1.0f || v > 8192.0f)
            return false;

        out = static_cast<int> (v);
        return true;
    }

    bool readFormat (const std::string& text, SampleFormat& out)
    {
        // Names match exactly, and "float" selects 32-bit float.
        const std::pair<const char*, SampleFormat> formats[] = {
            {"pcm16", SampleFormat::pcm16},
            {"pcm24", SampleFormat::pcm24},
            {"pcm32", SampleFormat::pcm32},
            {"float", SampleFormat::float32},
        };

        for (const auto& [name, format] : formats)
            if (text == name)
                return out = format, true;

        return false;
    }

    std::string resolve (const std::string& path, const std::string& baseDir)
    {
        // Absolute and empty paths stay as given, as does every path when there is no base folder;
        // with the base sess, the path drums.wav becomes sess joined with drums.wav.
        if (baseDir.empty() || path.empty() || std::filesystem::path (path).is_absolute())
            return path;

        return (std::filesystem::path (baseDir) / path).string();
    }

    /** The stem options that map onto Channel parameters. */
    const char* channelParameterFor (const std::string& option)
    {
        // Only --tone, --comp and --trim map here; --mute is handled with the other stem flags.
        for (const auto* id : {id::tone, id::comp, id::trim})
            if (option == std::string ("--") + id)
                return id;

        return nullptr;
    }

    /** Splits "ID=VALUE". */
    bool splitAssignment (const std::string& text, std::string& key, std::string& value)
    {
        // The split is at the first '=': "name=a=b" gives the key name and the value a=b. "=5" is
        // rejected, while "push=" passes with an empty value that checkSetting then refuses.
        const auto eq = text.find ('=');
        if (eq == std::string::npos || eq == 0)
            return false;

        key = text.substr (0, eq);
        value = text.substr (eq + 1);
        return true;
    }

    /** Splits a session line into words; double quotes keep spaces inside a word
        and a backslash keeps the next character as it is. */
    bool tokenise (const std::string& line, std::vector<std::string>& words)
    {
        std::string word;
        bool inWord = false, quoted = false;

        // A quote toggles quoting and is itself dropped, so program="Mix Bus Glue" becomes the
        // single word program=Mix Bus Glue, and "" on its own makes an empty word; a backslash as
        // the line's last character is kept as itself.
        for (size_t i = 0; i < line.size(); ++i)
        {
            const auto c = line[i];

            if (c == '\\' && i + 1 < line.size())
            {
                word += line[++i];
                inWord = true;
            }
            else if (c == '"')
            {
                quoted = !quoted;
                inWord = true;
            }
            else if (!quoted && (c == ' ' || c == '\t' || c == '\r'))
            {
                // Only a word that was started gets pushed, so runs of spaces make no empty words;
                // '\r' counts as a space, so lines that end in CRLF split cleanly.
                if (inWord)
                    words.push_back (word);
                word.clear();
                inWord = false;
            }
            else
            {
                word += c;
                inWord = true;
            }
        }

        if (inWord)
            words.push_back (word);

        // False means a quote was left open; words may still have been filled.
        return !quoted;
    }
} // namespace

std::string checkSetting (const std::string& parameterId, const std::string& valueText, bool forBus,
                          Setting& out)
{
    // The table row decides everything: whether the ID exists, which roles take it, whether it is
    // a toggle, and its inclusive range.
    const auto index = id::indexOf (parameterId);

    if (index < 0)
        return "unknown parameter '" + parameterId + "'";

    const auto& row = id::kParameters[index];
    // A null converter for a role marks the parameter as not belonging to that role.
    if (forBus ? row.toBus == nullptr : row.toChannel == nullptr)
        return "'" + parameterId + "' is not a " + (forBus ? "Bus" : "Channel") + " parameter";

    float value = 0.0f;

    if (row.kind == id::Kind::toggle)
    {
        if (!readSwitch (valueText, value))
            return "'" + parameterId + "' takes on or off, not '" + valueText + "'";
    }
    else
    {
        if (!readNumber (valueText, value))
            return "'" + parameterId + "' takes a number, not '" + valueText + "'";

        // Both ends of the range are allowed; a value just outside either end fails, and the
        // message prints the range through formatValue, followed by row.label.
        if (value < row.start || value > row.end)
            return parameterId + " " + valueText + " is out of range: " + formatValue (row.start) + " to " +
                   formatValue (row.end) + " " + row.label;
    }

    // The table's own ID is stored, not the caller's text.
    out = {row.id, value};
    return {};
}

//==============================================================================
ParseResult parseArguments (const std::vector<std::string>& args)
{
    ParseResult result;
    auto& job = result.command.job;
    std::string sessionPath;

    // fail returns a copy of the result with the error set; callers return that copy at once.
    auto fail = [&] (const std::string& message)
    {
        result.error = message;
        return result;
    };

    for (size_t i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto hasValue = i + 1 < args.size();
        // next moves i onto the value, so the loop's own ++i then moves on to the next option.
        auto next = [&] { return args[++i]; };
        auto needsValue = [&] { return "option " + arg + " needs a value"; };
        auto currentStem = [&]() -> StemJob* { return job.stems.empty() ? nullptr : &job.stems.back(); };

        // Help and version end the parse at once: the words after them, even bad ones, are never
        // read.
        if (arg == "-h" || arg == "--help")
        {
            result.command.action = Action::help;
            return result;
        }

        if (arg == "--version")
        {
            result.command.action = Action::version;
            return result;
        }

        if (arg == "--demo")
        {
            if (!hasValue)
                return fail (needsValue());
            // The demo needs only its folder; the checks for stems and output are skipped at the
            // end.
            result.command.action = Action::demo;
            result.command.demoDir = next();
            continue;
        }

        if (arg == "--session")
        {
            if (!hasValue)
                return fail (needsValue());
            sessionPath = next();
            continue;
        }

        if (arg == "-o" || arg == "--output")
        {
            if (!hasValue)
                return fail (needsValue());
            job.outputPath = next();
            continue;
        }

        if (arg == "--format")
        {
            // The value is checked before i moves, so a bad value reports the format choices
            // rather than a missing value.
            if (!hasValue || !readFormat (args[i + 1], job.format))
                return fail ("option --format takes pcm16, pcm24, pcm32 or float");
            ++i;
            continue;
        }

        if (arg == "--block")
        {
            if (!hasValue || !readBlockSize (args[i + 1], job.blockSize))
                return fail ("option --block takes a whole number of samples from 1 to 8192");
            ++i;
            continue;
        }

        if (arg == "--save-state")
        {
            if (!hasValue)
                return fail (needsValue());
            job.saveStateDir = next();
            continue;
        }

        if (arg == "--json")
        {
            job.json = true;
            continue;
        }

        if (arg == "--quiet")
        {
            job.quiet = true;
            continue;
        }

        if (arg == "--no-progress")
        {
            job.progress = false;
            continue;
        }

        // Bus options
        if (arg == "--bus" || arg == "--b")
        {
            // --bus fills slot A's settings and --b fills slot B's; each ID=VALUE is checked as a
            // Bus parameter.
            std::string key, value;
            if (!hasValue || !splitAssignment (args[i + 1], key, value))
                return fail ("option " + arg + " takes ID=VALUE, for example push=40");
            ++i;

            Setting setting;
            if (const auto error = checkSetting (key, value, true, setting); !error.empty())
                return fail (error);

            (arg == "--bus" ? job.bus.settings : job.bus.settingsB).push_back (setting);
            continue;
        }

        if (arg == "--use-b")
        {
            job.bus.useB = true;
            continue;
        }

        if (arg == "--program" || arg == "--preset" || arg == "--bus-state")
        {
            if (!hasValue)
                return fail (needsValue());
            // target binds to the member that the option names, so one assignment serves all three
            // options.
            auto& target = arg == "--program"  ? job.bus.program
                           : arg == "--preset" ? job.bus.preset
                                               : job.bus.statePath;
            target = next();
            continue;
        }

        // Stem options, for the stem named last
        if (const auto* parameter = channelParameterFor (arg))
        {
            // Stem options bind to the last stem path seen, so "a.wav --tone 40 b.wav" sets the
            // tone of a.wav only.
            if (currentStem() == nullptr)
                return fail ("option " + arg + " must follow a stem");
            if (!hasValue)
                return fail (needsValue());

            Setting setting;
            if (const auto error = checkSetting (parameter, next(), false, setting); !error.empty())
                return fail (error);

            currentStem()->settings.push_back (setting);
            continue;
        }

        if (arg == "--mute" || arg == "--solo" || arg == "--name" || arg == "--state")
        {
            auto* stem = currentStem();
            if (stem == nullptr)
                return fail ("option " + arg + " must follow a stem");

            // --mute and --solo are flags and are handled before the value check, so they never
            // consume the next word; mute becomes a mute setting of 1.
            if (arg == "--mute")
                stem->settings.push_back ({id::mute, 1.0f});
            else if (arg == "--solo")
                stem->solo = true;
            else if (!hasValue)
                return fail (needsValue());
            else if (arg == "--name")
                stem->name = next();
            else
                stem->statePath = next();

            continue;
        }

        // A lone "-" is not an option; it falls through as a stem path, like any other word.
        if (arg.size() > 1 && arg[0] == '-')
            return fail ("unknown option " + arg + " (see --help)");

        job.stems.push_back ({});
        job.stems.back().path = arg;
    }

    // The session is read only after every argument, so --session may appear anywhere; stems may
    // come from one source only.
    if (!sessionPath.empty())
    {
        if (!job.stems.empty())
            return fail ("give the stems either on the command line or in the session file, not both");

        std::string text;
        {
            std::ifstream in (sessionPath, std::ios::binary);
            if (!in)
                return fail ("cannot read the session file " + sessionPath);
            std::ostringstream s;
            s << in.rdbuf();
            text = s.str();
        }

        // Relative paths in the session resolve against the session file's folder; when that
        // folder part is empty, they stay relative to the working directory.
        auto session = parseSession (text, std::filesystem::path (sessionPath).parent_path().string());
        if (!session.error.empty())
            return fail (sessionPath + ": " + session.error);

        // Options on the command line win over the session's output settings.
        const auto commandLine = job;
        job = session.command.job;
        if (!commandLine.outputPath.empty())
            job.outputPath = commandLine.outputPath;
        job.json = job.json || commandLine.json;
        job.quiet = job.quiet || commandLine.quiet;
        job.progress = commandLine.progress;
        if (!commandLine.saveStateDir.empty())
            job.saveStateDir = commandLine.saveStateDir;
    }

    if (result.command.action == Action::demo)
        return result;

    // These checks run after the session merge, so the stems and the output may come from either
    // source.
    if (job.stems.empty())
        return fail ("no stems to render (see --help)");

    if (job.outputPath.empty())
        return fail ("no output file: give -o MIX");

    return result;
}

//==============================================================================
ParseResult parseSession (const std::string& text, const std::string& baseDir)
{
    ParseResult result;
    auto& job = result.command.job;
    std::istringstream lines (text);
    std::string line;
    // The line number counts from 1 and appears in every error message.
    int lineNumber = 0;
    bool busSeen = false;

    auto fail = [&] (const std::string& message)
    {
        result.error = "line " + std::to_string (lineNumber) + ": " + message;
        return result;
    };

    while (std::getline (lines, line))
    {
        ++lineNumber;
        std::vector<std::string> words;

        if (!tokenise (line, words))
            return fail ("a quotation mark is not closed");

        // Blank lines, and lines whose first word starts with '#', are skipped; a '#' later in a
        // line is read as an ordinary word.
        if (words.empty() || words[0][0] == '#')
            continue;

        const auto kind = words[0];

        if (kind == "stem")
        {
            if (words.size() < 2)
                return fail (
                    "a stem line names its file: stem FILE [name=TEXT tone=N comp=N trim=DB mute solo]");

            StemJob stem;
            stem.path = resolve (words[1], baseDir);

            // Bare mute and solo are flags; name and state are kept as text, with state resolved
            // like the stem's path, and every other key must be a Channel parameter.
            for (size_t w = 2; w < words.size(); ++w)
            {
                std::string key, value;
                if (words[w] == "mute")
                    stem.settings.push_back ({id::mute, 1.0f});
                else if (words[w] == "solo")
                    stem.solo = true;
                else if (!splitAssignment (words[w], key, value))
                    return fail ("expected KEY=VALUE, not '" + words[w] + "'");
                else if (key == "name")
                    stem.name = value;
                else if (key == "state")
                    stem.statePath = resolve (value, baseDir);
                else
                {
                    Setting setting;
                    if (const auto error = checkSetting (key, value, false, setting); !error.empty())
                        return fail (error);
                    stem.settings.push_back (setting);
                }
            }

            job.stems.push_back (stem);
        }
        else if (kind == "bus")
        {
            // Only one bus line is allowed, while stem lines may repeat and a later output line
            // replaces an earlier one.
            if (busSeen)
                return fail ("a session has one bus line");
            busSeen = true;

            for (size_t w = 1; w < words.size(); ++w)
            {
                std::string key, value;
                // use=b and use-b mean the same thing, and the last use word on the line decides
                // which slot plays.
                if (words[w] == "use=b" || words[w] == "use-b")
                    job.bus.useB = true;
                else if (!splitAssignment (words[w], key, value))
                    return fail ("expected KEY=VALUE, not '" + words[w] + "'");
                else if (key == "program")
                    job.bus.program = value;
                else if (key == "preset")
                    job.bus.preset = value;
                else if (key == "state")
                    job.bus.statePath = resolve (value, baseDir);
                else if (key == "use")
                {
                    if (value != "a" && value != "b")
                        return fail ("use takes a or b");
                    job.bus.useB = value == "b";
                }
                else
                {
                    // A key that starts with "b." goes to slot B once the prefix is cut: b.push=60
                    // is checked as push and stored in settingsB.
                    const auto slotB = key.rfind ("b.", 0) == 0;
                    Setting setting;
                    if (const auto error = checkSetting (slotB ? key.substr (2) : key, value, true, setting);
                        !error.empty())
                        return fail (error);
                    (slotB ? job.bus.settingsB : job.bus.settings).push_back (setting);
                }
            }
        }
        else if (kind == "output")
        {
            if (words.size() < 2)
                return fail ("an output line names its file: output FILE [format=pcm24 block=512]");

            job.outputPath = resolve (words[1], baseDir);

            for (size_t w = 2; w < words.size(); ++w)
            {
                std::string key, value;
                if (!splitAssignment (words[w], key, value))
                    return fail ("expected KEY=VALUE, not '" + words[w] + "'");
                else if (key == "format")
                {
                    if (!readFormat (value, job.format))
                        return fail ("format takes pcm16, pcm24, pcm32 or float");
                }
                else if (key == "block")
                {
                    if (!readBlockSize (value, job.blockSize))
                        return fail ("block takes a whole number of samples from 1 to 8192");
                }
                else
                    return fail ("unknown output setting '" + key + "'");
            }
        }
        else
        {
            // Any other first word ends the parse, with its line number in the message.
            return fail ("unknown line '" + kind + "': expected stem, bus or output");
        }
    }

    // An empty session is not an error here; parseArguments then reports that there are no stems.
    return result;
}

//==============================================================================
std::string helpText()
{
    // The text is returned as one raw string literal, so its line breaks and quotes print exactly
    // as written.
    return R"(tarn-render: mix stems through the Tarn Zivider console, without a host.

Every stem runs through its own Channel; the Channels sum into one Bus of the
same console, whose output is the mix.

Usage:
  tarn-render [options] STEM [stem options] [STEM [stem options] ...] -o MIX
  tarn-render --session FILE [-o MIX] [options]
  tarn-render --demo FOLDER

Stem options (for the stem named just before them):
  --name TEXT        the lane name (default: the file name)
  --tone PERCENT     TONE, 0 to 100 (default 25)
  --comp PERCENT     COMP, 0 to 100 (default 0)
  --trim DB          OUTPUT trim, -12 to 12 (default 0)
  --mute             mute the Channel
  --solo             solo the Channel in the console
  --state FILE       start from a saved Channel state (the options above apply on top)

Bus options:
  --bus ID=VALUE     a Bus parameter by its ID, in its own units: allsat (0-200 %),
                     mix (0-100 %), eq_low, eq_lowmid, eq_highmid, eq_air (-6 to 6 dB),
                     push, space, width (0-100 %), flood (on/off), busout (-12 to 12 dB),
                     eq_on, push_on, space_on, width_on (on/off)
  --program NAME     a factory program, for example "Mix Bus Glue"
  --preset NAME      a user preset saved from the Bus window
  --b ID=VALUE       a setting of the B slot; B starts as a copy of A
  --use-b            play the B slot instead of A
  --bus-state FILE   start from a saved Bus state
  The Bus takes its state first, then the program, the preset and the settings.

Output and run:
  -o, --output FILE  the mix: .wav, .aiff/.aif or .flac
  --format F         pcm16, pcm24 (default), pcm32 or float (float: .wav and .aiff only)
  --block N          samples per processing block, 1 to 8192 (default 512)
  --save-state DIR   write every Channel's and the Bus's state into DIR
                     (NN-NAME.tzstate per stem, bus.tzstate), loadable with --state
  --json             print the report as JSON
  --quiet            print no report, and measure nothing (about twice as fast)
  --no-progress      no progress bar (none is drawn when standard error is not a terminal)
  --session FILE     read the stems, the Bus and the output from a session file
  --demo FOLDER      write a short set of demo stems (drums, bass, pad) into FOLDER
                     and render them to FOLDER/mix.wav
  -h, --help         this text
  --version          the version

Stems: WAV, AIFF or FLAC, mono or stereo, 16/24/32-bit or float, all at one sample
rate (22.05 to 192 kHz). Shorter stems are padded with silence to the longest.
A mono stem sits in the middle of a stereo mix; the mix is stereo when any stem is.
The mix is written to a temporary file beside MIX and renamed when complete, so a
failed render never leaves a partial file.

Session file: one line per stem, one bus line, one output line; # starts a comment;
double quotes keep spaces; paths are relative to the session file.
  stem drums.wav name=Drums tone=40 comp=20 trim=-1.5 solo
  stem bass.wav name=Bass mute state=bass.tzstate
  bus program="Mix Bus Glue" allsat=120 push=40 b.push=60 use=b
  output mix.wav format=float block=256

Report: per stem (after its Channel) and for the mix: sample peak and true peak
(dBFS and dBTP), RMS (dBFS), integrated loudness (LUFS) and loudness range (LU),
and the gain reduction of each Channel's COMP and of the Bus's PUSH (dB, mean and
largest over the blocks).

Exit status: 0 on success; 1 on any error, with one line on standard error.
)";
}

} // namespace tarn::render
