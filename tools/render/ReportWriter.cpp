/*
 * Turns a finished RenderReport into either a fixed-width table for people or an indented JSON
 * document. Both walk the stems in order and then the mix, and both read the same level and
 * gain-reduction fields of each SignalReport. The text side formats levels with decibels, which
 * writes "-inf" for any non-finite value. The JSON side goes through number, which turns
 * non-finite values into null and rounds the rest to thousandths.
 */
#include "ReportWriter.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdio>

namespace tarn::render
{
namespace
{
    std::string decibels (double v, int decimals = 1)
    {
        // NaN fails this test too, so an unmeasured level prints as "-inf" rather than "nan".
        if (!std::isfinite (v))
            return "-inf";

        char text[32];
        std::snprintf (text, sizeof (text), "%.*f", decimals, v);
        return text;
    }

    juce::var number (double v)
    {
        // A default var has no value and is written as null in JSON; e.g. -3.14159 becomes -3.142.
        return std::isfinite (v) ? juce::var (std::round (v * 1000.0) / 1000.0) : juce::var();
    }

    juce::var signalJson (const SignalReport& s)
    {
        // The var returned below takes ownership through reference counting, so the raw new is not
        // leaked.
        auto* o = new juce::DynamicObject();
        o->setProperty ("name", juce::String::fromUTF8 (s.name.c_str()));
        o->setProperty ("channels", s.channels);
        o->setProperty ("samplePeakDbfs", number (s.levels.samplePeakDb));
        o->setProperty ("truePeakDbtp", number (s.levels.truePeakDb));
        o->setProperty ("rmsDbfs", number (s.levels.rmsDb));
        o->setProperty ("integratedLufs", number (s.levels.loudnessLufs));
        o->setProperty ("loudnessRangeLu", number (s.levels.loudnessRangeLu));
        o->setProperty ("gainReductionMeanDb", number (s.reduction.mean()));
        o->setProperty ("gainReductionMaxDb", number (s.reduction.largest));
        return juce::var (o);
    }

    std::string row (const SignalReport& s, const char* reductionName)
    {
        char line[256];
        // %-20.20s pads short names and cuts long ones to 20 characters, so the columns line up
        // under the header.
        std::snprintf (line, sizeof (line), "%-20.20s %7s %7s %7s %8s %6s   %s %5s mean %5s max\n",
                       s.name.c_str(), decibels (s.levels.samplePeakDb).c_str(),
                       decibels (s.levels.truePeakDb).c_str(), decibels (s.levels.rmsDb).c_str(),
                       decibels (s.levels.loudnessLufs).c_str(), decibels (s.levels.loudnessRangeLu).c_str(),
                       reductionName, decibels (s.reduction.mean(), 2).c_str(),
                       decibels (s.reduction.largest, 2).c_str());
        return line;
    }
} // namespace

std::string reportText (const RenderReport& report)
{
    char head[256];
    // The speed ratio falls back to 0 when the render time is not positive; e.g. 60 s rendered in
    // 2 s prints "30x real time".
    std::snprintf (head, sizeof (head), "%.2f s at %d Hz, rendered in %.2f s (%.0fx real time)\n\n",
                   report.seconds, report.sampleRate, report.renderSeconds,
                   report.renderSeconds > 0.0 ? report.seconds / report.renderSeconds : 0.0);

    std::string text = head;
    text += "                        peak    true     rms     LUFS     LU   gain reduction (dB)\n";
    text += "                        dBFS    dBTP    dBFS\n";

    for (const auto& stem : report.stems)
        text += row (stem, "COMP");

    // The mix row comes last, under every stem row, and labels its reduction PUSH where the stems
    // use COMP.
    text += row (report.mix, "PUSH");
    return text;
}

std::string reportJson (const RenderReport& report)
{
    auto* root = new juce::DynamicObject();
    root->setProperty ("sampleRate", report.sampleRate);
    root->setProperty ("frames", (juce::int64) report.frames);
    root->setProperty ("seconds", number (report.seconds));
    root->setProperty ("renderSeconds", number (report.renderSeconds));

    juce::Array<juce::var> stems;
    for (const auto& stem : report.stems)
        stems.add (signalJson (stem));

    root->setProperty ("stems", stems);
    root->setProperty ("mix", signalJson (report.mix));
    // Writes the JSON over several lines with at most 3 decimal places, and ends it with a
    // newline.
    return juce::JSON::toString (juce::var (root), false, 3).toStdString() + "\n";
}

} // namespace tarn::render
