#pragma once

#include "dsp/BusBlockParams.h"
#include "dsp/ChannelBlockParams.h"
#include "plugin/params/ParameterIds.h"

#include <string_view>

// The one table of the host parameters. Each row says everything about one
// parameter: its ID, name, range, step, default and unit for the host; how the
// engine reads it; and where its value goes in the Channel strip's or the Bus
// engine's block record. The layout, the handles the processor caches, the
// block records, the factory programs and the tests all read this table, so a
// new parameter is one row here plus the engine code that uses it.

namespace tarn::id
{

/** A continuous host parameter, or an Off/On switch (corvan::BoolParam). */
enum class Kind
{
    continuous,
    toggle
};

/** How the engine reads a value: in the parameter's own units (dB, or 0/1 for
    a switch), or as a fraction of 100 (percent). */
enum class EngineScale
{
    ownUnits,
    percent
};

/** One host parameter. */
struct ParameterRow
{
    const char* id;
    const char* name;
    Kind kind;
    float start, end, step;
    float defaultValue;
    const char* label;
    EngineScale scale;
    /** Puts the engine value into the Channel strip's block record; null when the
        Channel does not read this parameter. */
    void (*toChannel) (dsp::ChannelBlockParams&, float);
    /** Puts the engine value into the Bus engine's block record; null when the Bus
        does not read it. */
    void (*toBus) (dsp::BusBlockParams&, float);
};

namespace detail
{
    constexpr ParameterRow percent (const char* id, const char* name, float end, float step,
                                    float defaultValue, void (*toChannel) (dsp::ChannelBlockParams&, float),
                                    void (*toBus) (dsp::BusBlockParams&, float))
    {
        return {id,           name, Kind::continuous,     0.0f,      end,  step,
                defaultValue, "%",  EngineScale::percent, toChannel, toBus};
    }

    constexpr ParameterRow decibels (const char* id, const char* name, float limit, float step,
                                     void (*toChannel) (dsp::ChannelBlockParams&, float),
                                     void (*toBus) (dsp::BusBlockParams&, float))
    {
        return {id,   name, Kind::continuous,      -limit,    limit, step,
                0.0f, "dB", EngineScale::ownUnits, toChannel, toBus};
    }

    constexpr ParameterRow toggle (const char* id, const char* name, bool defaultOn,
                                   void (*toChannel) (dsp::ChannelBlockParams&, float),
                                   void (*toBus) (dsp::BusBlockParams&, float))
    {
        return {id,
                name,
                Kind::toggle,
                0.0f,
                1.0f,
                1.0f,
                defaultOn ? 1.0f : 0.0f,
                "",
                EngineScale::ownUnits,
                toChannel,
                toBus};
    }

    /** The EQ band gains: range, step and name of each band in one place. */
    constexpr ParameterRow eqBand (const char* id, int band, void (*toBus) (dsp::BusBlockParams&, float))
    {
        return decibels (id, kEqBands[band].name, kEqGainLimitDb, kEqGainStep, nullptr, toBus);
    }

    constexpr bool sameText (const char* a, const char* b)
    {
        return std::string_view (a) == std::string_view (b);
    }

    /** True when the ID is "eq_" followed by the band's suffix. */
    constexpr bool isEqBandId (const char* id, int band)
    {
        const std::string_view text (id);
        return text.substr (0, 3) == "eq_" && text.substr (3) == kEqBands[band].suffix;
    }

    constexpr bool on (float v)
    {
        return v >= 0.5f;
    }
} // namespace detail

/** The twenty parameters, in the order the host sees them. */
inline constexpr ParameterRow kParameters[] = {
    detail::percent (
        tone, "Tone", 100.0f, 0.1f, 25.0f, [] (dsp::ChannelBlockParams& p, float v) { p.tone = v; }, nullptr),
    detail::toggle (
        mute, "Mute", false, [] (dsp::ChannelBlockParams& p, float v) { p.mute = detail::on (v); }, nullptr),
    detail::decibels (
        trim, "Output Trim", kTrimLimitDb, 0.1f, [] (dsp::ChannelBlockParams& p, float v) { p.trimDb = v; },
        nullptr),
    detail::percent (
        comp, "Comp", 100.0f, 0.1f, 0.0f, [] (dsp::ChannelBlockParams& p, float v) { p.comp = v; }, nullptr),
    detail::percent (allsat, "All Saturation", 200.0f, 1.0f, 100.0f, nullptr,
                     [] (dsp::BusBlockParams& p, float v) { p.allSaturation = v; }),
    detail::percent (mix, "Mix", 100.0f, 0.1f, 100.0f, nullptr,
                     [] (dsp::BusBlockParams& p, float v) { p.mix = v; }),
    detail::eqBand (eqLow, 0, [] (dsp::BusBlockParams& p, float v) { p.eqDb[0] = v; }),
    detail::eqBand (eqLowMid, 1, [] (dsp::BusBlockParams& p, float v) { p.eqDb[1] = v; }),
    detail::eqBand (eqHighMid, 2, [] (dsp::BusBlockParams& p, float v) { p.eqDb[2] = v; }),
    detail::eqBand (eqAir, 3, [] (dsp::BusBlockParams& p, float v) { p.eqDb[3] = v; }),
    detail::percent (push, "Push", 100.0f, 0.1f, 0.0f, nullptr,
                     [] (dsp::BusBlockParams& p, float v) { p.push = v; }),
    detail::toggle (flood, "Flood", false, nullptr,
                    [] (dsp::BusBlockParams& p, float v) { p.flood = detail::on (v); }),
    detail::percent (space, "Space", 100.0f, 0.1f, 0.0f, nullptr,
                     [] (dsp::BusBlockParams& p, float v) { p.space = v; }),
    detail::percent (width, "Width", 100.0f, 0.1f, 0.0f, nullptr,
                     [] (dsp::BusBlockParams& p, float v) { p.width = v; }),
    detail::decibels (busout, "Bus Output", kTrimLimitDb, 0.1f, nullptr,
                      [] (dsp::BusBlockParams& p, float v) { p.outputDb = v; }),
    detail::toggle (eqOn, "EQ On", true, nullptr,
                    [] (dsp::BusBlockParams& p, float v) { p.eqOn = detail::on (v); }),
    detail::toggle (pushOn, "Push On", true, nullptr,
                    [] (dsp::BusBlockParams& p, float v) { p.pushOn = detail::on (v); }),
    detail::toggle (spaceOn, "Space On", true, nullptr,
                    [] (dsp::BusBlockParams& p, float v) { p.spaceOn = detail::on (v); }),
    detail::toggle (widthOn, "Width On", true, nullptr,
                    [] (dsp::BusBlockParams& p, float v) { p.widthOn = detail::on (v); }),
    detail::toggle (bypass, "Bypass", false, nullptr, nullptr),
};

/** Number of host parameters. */
inline constexpr int kNumParameters = static_cast<int> (sizeof (kParameters) / sizeof (kParameters[0]));

/** The row index of a parameter ID, or -1 for an ID of no parameter. */
constexpr int indexOf (std::string_view id)
{
    for (int i = 0; i < kNumParameters; ++i)
        if (id == kParameters[i].id)
            return i;

    return -1;
}

/** The row of a parameter that must exist. */
constexpr const ParameterRow& row (std::string_view id)
{
    return kParameters[indexOf (id)];
}

static_assert (kNumParameters == 20, "hosts store twenty parameters per instance");
static_assert (detail::isEqBandId (eqLow, 0) && detail::isEqBandId (eqLowMid, 1) &&
                   detail::isEqBandId (eqHighMid, 2) && detail::isEqBandId (eqAir, 3),
               "EQ parameter IDs are \"eq_\" followed by the band's suffix");
static_assert (indexOf (eqLow) + 1 == indexOf (eqLowMid) && indexOf (eqLowMid) + 1 == indexOf (eqHighMid) &&
                   indexOf (eqHighMid) + 1 == indexOf (eqAir),
               "the EQ bands follow each other in band order");

} // namespace tarn::id
