// tarn-render: mixes stems through the Tarn Zivider console, headless, from a
// script, a batch job or CI. See `tarn-render --help`.

#include "ConsoleRenderer.h"
#include "DemoStems.h"
#include "JobParser.h"
#include "ReportWriter.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <iostream>

#include <unistd.h>

namespace
{
/** Draws a progress bar on standard error. */
void drawProgress (double share)
{
    // The bar starts as the rounded share of 40 hashes, and resize pads it with dots to 40: a
    // share of 0.5 gives 20 of each and 50%.
    constexpr int width = 40;
    const auto filled = static_cast<int> (share * width + 0.5);
    std::string bar (static_cast<size_t> (filled), '#');
    bar.resize (width, '.');
    // The leading carriage return redraws the bar over itself on one line; only a finished bar
    // ends the line.
    std::fprintf (stderr, "\r[%s] %3d%%", bar.c_str(), static_cast<int> (share * 100.0 + 0.5));
    if (share >= 1.0)
        std::fprintf (stderr, "\n");
    std::fflush (stderr);
}

int fail (const std::string& message)
{
    std::cerr << "tarn-render: " << message << "\n";
    return 1;
}
} // namespace

// Parses the arguments and turns a demo request into a job. It then renders the job and prints the
// report. Any parse, demo or render error returns 1 with one message.
int main (int argc, char** argv)
{
    // The processors use JUCE's message-thread services (parameters, listeners).
    juce::ScopedJuceInitialiser_GUI juce;

    // argv[0] is dropped, because parseArguments takes the arguments without the program name.
    const std::vector<std::string> args (argv + 1, argv + argc);
    auto parsed = tarn::render::parseArguments (args);

    if (!parsed.error.empty())
        return fail (parsed.error);

    auto& command = parsed.command;

    switch (command.action)
    {
        case tarn::render::Action::help:
            std::cout << tarn::render::helpText();
            return 0;

        case tarn::render::Action::version:
            std::cout << "tarn-render " << JucePlugin_VersionString << "\n";
            return 0;

        case tarn::render::Action::demo:
        {
            std::string error;
            // The demo job replaces the parsed one, so the user's output switches are saved here
            // and copied back after.
            const auto options = command.job;
            command.job = tarn::render::makeDemo (command.demoDir, error);
            if (!error.empty())
                return fail (error);
            command.job.json = options.json;
            command.job.quiet = options.quiet;
            command.job.progress = options.progress;
            break;
        }

        case tarn::render::Action::render:
            break;
    }

    const auto& job = command.job;
    // The bar is drawn only when asked for and when standard error is a terminal, so redirected
    // output gets no carriage-return lines.
    const auto showProgress = job.progress && ::isatty (STDERR_FILENO) == 1;

    tarn::render::RenderReport report;
    // An empty std::function is passed when no bar is drawn.
    const auto error =
        tarn::render::renderJob (job, report, showProgress ? drawProgress : std::function<void (double)>());

    if (!error.empty())
    {
        // Ends the half-drawn bar's line, so the error starts on a line of its own.
        if (showProgress)
            std::fprintf (stderr, "\n");
        return fail (error);
    }

    // JSON takes precedence over quiet; quiet suppresses only the text report.
    if (job.json)
        std::cout << tarn::render::reportJson (report);
    else if (!job.quiet)
        std::cout << tarn::render::reportText (report);

    if (command.action == tarn::render::Action::demo && !job.json && !job.quiet)
        std::cout << "\nThe mix is " << job.outputPath << "\n";

    return 0;
}
