// Arbitrary bytes as preset names, file stems, store paths and whole presets: a name the rule
// accepts stays accepted, every stem is one safe path component, no owned path leaves its
// folder, and every preset the writer accepts reads back unchanged.

#include "FuzzCheck.h"

#include "corvan/presets/FileStem.h"
#include "corvan/presets/PresetName.h"
#include "corvan/presets/PresetPaths.h"
#include "corvan/presets/PresetText.h"
#include "corvan/presets/Utf8.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>

using namespace corvan::presets;

namespace
{
// Absolute folder that every stem and tail is joined to; the parent_path comparisons below must
// equal it exactly.
const std::string kFolder = "/presets";

void checkName (const std::string& name)
{
    std::string normalized;

    // Only names the rule accepts are checked further: their normal form must itself be accepted
    // and must normalize to the same text.
    if (validateName (name, normalized).ok())
    {
        std::string again;
        fuzz::check (detail::isWellFormedUtf8 (normalized), "a valid name is UTF-8");
        fuzz::check (normalized.front() != ' ' && normalized.back() != ' ', "a valid name is trimmed");
        fuzz::check (validateName (normalized, again).ok() && again == normalized,
                     "a valid name stays valid");
    }

    // A stem is made for every input, so these checks also cover names the rule refuses.
    const auto stem = fileStemFor (name);
    std::filesystem::path file;

    fuzz::check (!stem.empty() && stem.size() <= kMaxFileStemBytes, "a stem has 1 to 96 bytes");
    fuzz::check (detail::isWellFormedUtf8 (stem), "a stem is UTF-8");
    fuzz::check (stem.front() != '.' && stem.back() != '.' && stem.back() != ' ', "a stem has safe ends");

    // Each byte is compared as unsigned, so the bytes of multi-byte UTF-8 (0x80 and up) pass,
    // while control bytes, DEL and the listed reserved characters fail.
    for (const auto c : stem)
        fuzz::check (static_cast<unsigned char> (c) >= 0x20 &&
                         std::string_view ("\"*/:<>?\\|\x7f").find (c) == std::string_view::npos,
                     "a stem has no reserved characters");

    // childPath must succeed and the file's parent must be the folder itself, so no stem may hold
    // a separator or a step upward.
    fuzz::check (detail::childPath (kFolder, stem + ".cnpreset", file) && file.parent_path() == kFolder,
                 "a stem names a file directly in the folder");
}

void checkPath (const std::string& tail)
{
    // The raw bytes follow the separator unchanged, so any "/", "." or ".." they hold is tested.
    const auto path = kFolder + "/" + tail;

    if (detail::isPresetPathIn ({kFolder}, path))
    {
        const std::filesystem::path owned (path);
        // lexically_normal resolves "." and ".." without the disk; for example, "/presets/a/../b"
        // becomes "/presets/b".
        fuzz::check (owned.lexically_normal().parent_path() == kFolder, "an owned path stays in its folder");

        // The raw components are checked as well, since a ".." followed by a step back down would
        // vanish in the normal form.
        for (const auto& component : owned)
            fuzz::check (component != "..", "an owned path has no parent step");
    }
}

void checkPreset (FuzzedDataProvider& input)
{
    Preset preset;
    preset.product = input.ConsumeRandomLengthString (20);
    preset.name = input.ConsumeRandomLengthString (80);

    for (auto count = input.ConsumeIntegralInRange (0, 6); count > 0; --count)
    {
        auto id = input.ConsumeRandomLengthString (24);
        preset.params.emplace_back (std::move (id), input.ConsumeFloatingPoint<float>());
    }

    for (auto count = input.ConsumeIntegralInRange (0, 4); count > 0; --count)
    {
        auto key = input.ConsumeRandomLengthString (12);
        preset.extras.emplace_back (std::move (key), input.ConsumeRandomLengthString (200));
    }

    // The text starts out non-empty, so the check below shows that a refused preset clears it.
    std::string text = "stale";
    const auto result = serialize (preset, text);

    if (!result.ok())
    {
        fuzz::check (text.empty() && !result.message.empty(), "a refused preset writes nothing and says why");
        return;
    }

    Preset loaded;
    // The text is read under the preset's own product, so a load fails only for what was written.
    const auto loadResult = detail::parsePresetText (text, preset.product, loaded);
    fuzz::check (text.size() <= kMaxFileBytes, "what is written fits the read limit");
    fuzz::check (loadResult.ok(), "what is written loads");
    fuzz::check (loaded == preset, "what is written loads unchanged");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Both checks take all the bytes; the provider then reads the same bytes again from their
    // start to build the preset.
    const std::string whole (reinterpret_cast<const char*> (data), size);
    checkName (whole);
    checkPath (whole);

    FuzzedDataProvider input (data, size);
    checkPreset (input);
    return 0;
}
