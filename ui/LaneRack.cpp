/*
 * Keeps one Lane per non-bus member of the viewer's group. Lanes are rebuilt from a sorted
 * registry snapshot when the group, its generation or any lane's Target changes; otherwise
 * update() refreshes them each frame. readLanes() copies each slot's atomics and eases the meters,
 * warmth, fades, solo glow and scroll towards them, and then markChangedAreas() decides what to
 * repaint. Interactions and editors are keyed by Target, so a rebuild closes those whose Channel
 * left. When cancelInteraction() returns false, the rack has been deleted and the caller stops.
 */
#include "ui/LaneRack.h"

#include "plugin/PluginProcessor.h"
#include "ui/LaneRackText.h"

#include <algorithm>
#include <cmath>

using tarn::group::Role;

namespace
{
/** Meter scale: the bar spans -60 dBFS to 0 dBFS. */
constexpr float kMeterFloorDb = -70.0f;
constexpr float kMeterRangeDb = 60.0f;

/** Per-frame smoothing factors. */
constexpr float kLevelRise = 0.55f, kLevelFall = 0.10f;
// Each factor is the share of the remaining gap covered per frame.
constexpr float kWarmthGlide = 0.15f;
constexpr float kAppearGlide = 0.12f;
constexpr float kDimGlide = 0.15f;
constexpr float kSoloGlowGlide = 0.14f;
constexpr float kScrollGlide = 0.22f;
/** A fade this close to its end lands on it, so that settled lanes draw fully opaque. */
constexpr float kFadeSnap = 1.0e-3f;

/** One frame of a glide towards a target, landing on it once close enough. */
float glide (float value, float target, float factor) noexcept
{
    // Example: 0.999 gliding to 1 at 0.12 reaches 0.99912. That is within 0.001, so it lands on 1
    // exactly.
    value += (target - value) * factor;
    return std::abs (target - value) < kFadeSnap ? target : value;
}

/** A meter position 0..1 for a linear peak. */
float meterPosition (float peak) noexcept
{
    // This rejects zero, negatives and NaN, since any comparison with NaN is false. log10
    // therefore only sees positive peaks.
    if (!(peak > 0.0f))
        return 0.0f;

    // A peak of 0.1 is -20 dB and gives (−20+60)/60 ≈ 0.67. Anything below -60 dB lands below zero
    // and is clamped to 0.
    const auto db = juce::jmax (20.0f * std::log10 (peak), kMeterFloorDb);
    return juce::jlimit (0.0f, 1.0f, (db + kMeterRangeDb) / kMeterRangeDb);
}
} // namespace

//==============================================================================
const juce::String LaneRack::groupRackName ("Group lanes");
const juce::String LaneRack::groupRackTooltip (
    juce::CharPointer_UTF8 ("GROUP RACK \xe2\x80\x94 every Tarn Channel in this group, live; warmth = tone x "
                            "All Saturation. Wheel scrolls"));
const juce::String LaneRack::tracksName ("Tracks: select a lane, adjust trim or solo");
const juce::String LaneRack::tracksTooltip (juce::CharPointer_UTF8 (
    "TRACKS \xe2\x80\x94 drag a trim (Shift fine, Alt+wheel steps 0.5 dB); click its value for exact dB; "
    "arrows select/trim, Enter edits, F2 renames, Space solos"));
const juce::String
    LaneRack::emptyGroupText ("NO OTHER TARN INSTANCES VISIBLE IN THIS GROUP\n"
                              "INSERT TARN ON YOUR TRACKS, OR YOUR HOST MAY BE ISOLATING PLUGINS");
const juce::String LaneRack::trimEditorName ("Selected channel trim in dB");
const juce::String
    LaneRack::trimEditorTooltip ("Channel trim: -12 to +12 dB. Enter commits; Escape cancels.");
const juce::String
    LaneRack::invalidTrimText ("Invalid trim. Enter a number from -12 to +12 dB; Escape cancels.");
const juce::Colour LaneRack::trimErrorColour (0xffec6660);

const loomkit::ui::FeelSpec& LaneRack::trimSpec()
{
    // Built once on first use and shared by every rack.
    static const auto spec = []
    {
        loomkit::ui::FeelSpec s;
        s.grid = loomkit::ui::GridKind::linear;
        s.step = 0.5;
        s.fineStep = 0.1;
        s.origin = 0.0;
        s.fineDrag = 0.1;
        s.detentInterval = 1.0;
        s.detentSnap = 0.15;
        s.centreValue = 0.0;
        s.centreZone = 0.35;
        s.resetOnDoubleClick = true;
        s.defaultValue = 0.0;
        return s;
    }();

    return spec;
}

//==============================================================================
LaneRack::LaneRack (TarnZividerAudioProcessor& p, Orientation o)
    : processor (p)
    , orientation (o)
    , trimGesture (p.getRegistry())
{
    setName (isTracks() ? tracksName : groupRackName);
    setTitle (getName());
    setTooltip (isTracks() ? tracksTooltip : groupRackTooltip);
    // Only the Tracks view takes keyboard input.
    setWantsKeyboardFocus (isTracks());
    setMouseClickGrabsKeyboardFocus (false); // a press grabs it itself, in order
    setUpEditors();
}

LaneRack::~LaneRack()
{
    // The open trim gesture ends first. Clearing the focus callbacks stops the closing editors
    // from calling back into the rack while it is being destroyed.
    trimGesture.retire();
    renameEditor.onFocusLost = nullptr;
    trimEditor.onFocusLost = nullptr;
    closeEditors();
    cancelInteraction();
}

tarn::group::GroupRegistry& LaneRack::registry() const
{
    return processor.getRegistry();
}

//==============================================================================
void LaneRack::update()
{
    // A rebuild may cancel an interaction whose call out deletes the rack. The SafePointer turns
    // null in that case, and nothing after it touches members.
    juce::Component::SafePointer<LaneRack> safe (this);
    auto& membership = processor.getMembership();
    const auto group = membership.slot().clampedGroup();
    const auto generation = membership.groupAt (group).generation.load();

    if (group != seenGroup || generation != seenGeneration)
    {
        seenGroup = group;
        seenGeneration = generation;
        rebuildLanes();
    }
    else
    {
        // One stale Target is enough to rebuild every lane.
        for (size_t i = 0; i < lanes.size(); ++i)
            if (!registry().targetIsCurrent (lanes[i].target))
            {
                rebuildLanes();
                break;
            }
    }

    if (safe == nullptr)
        return;

    readLanes();
    markChangedAreas();
}

void LaneRack::readLanes()
{
    auto& reg = registry();
    const auto saturation = reg.groupRecord (seenGroup).saturation.load();
    auto anySoloed = false;

    for (auto& lane : lanes)
    {
        const auto& slot = reg.slot ((int) lane.slot);

        const auto level = meterPosition (juce::jmax (slot.peakLeft.load(), slot.peakRight.load()));
        // Levels rise fast and fall slowly. From 0 towards 1 the first frame reaches 0.55; from 1
        // towards 0 it reaches 0.9.
        lane.level += (level - lane.level) * (level > lane.level ? kLevelRise : kLevelFall);

        // Example: tone 0.8 and group saturation 0.5 give a warmth of 0.4.
        const auto warmth = juce::jlimit (0.0f, 1.0f, slot.tone.load() * saturation);
        lane.warmth += (warmth - lane.warmth) * kWarmthGlide;

        // While this rack's own gesture is open, its last sent value is shown. Otherwise the
        // registry's remote trim value is shown when there is one, and the slot's own trim when
        // not.
        if (trimGesture.isOpenFor (lane.target))
            lane.trimDb = trimGesture.lastValue();
        else
            lane.trimDb = reg.remoteTrimValueOf (lane.target).value_or (slot.trimDb.load());

        // The starting value of -1000000 centis makes the first frame always build the text. After
        // that, the text is rebuilt only when the hundredths change.
        if (const auto centis = tarn::rack::trimCentis (lane.trimDb); centis != lane.trimTextCentis)
        {
            lane.trimTextCentis = centis;
            lane.trimText = tarn::rack::trimText (lane.trimDb) + " dB";
        }

        lane.muted = slot.muted.load() != 0;
        lane.soloed = slot.solo.load() != 0;
        lane.dimmed = slot.bypassed.load() != 0 || slot.prepared.load() == 0;
        // appear only ever rises to 1. A rebuild carries it over for known lanes, so only new
        // lanes fade in.
        lane.appear = glide (lane.appear, 1.0f, kAppearGlide);
        lane.dimFade = glide (lane.dimFade, lane.dimmed ? 1.0f : 0.0f, kDimGlide);
        anySoloed = anySoloed || lane.soloed;
    }

    soloGlow = glide (soloGlow, anySoloed ? 1.0f : 0.0f, kSoloGlowGlide);
    // Scroll eases 22% of the way per frame and has no snap.
    scroll += (scrollTarget - scroll) * kScrollGlide;
}

void LaneRack::rebuildLanes()
{
    auto& reg = registry();
    const auto group = tarn::group::clampGroup (seenGroup);
    const auto self = processor.getSlotIndex();

    // Without a registry slot the instance runs alone and sees no console.
    const auto count = self >= 0 ? reg.membersOf (group, snapshot.data(), (int) snapshot.size()) : 0;
    // The stable sort keeps the registry's order among members with equal order.
    std::stable_sort (snapshot.begin(), snapshot.begin() + count,
                      [] (const auto& a, const auto& b) { return a.order < b.order; });

    std::vector<Lane> fresh;
    fresh.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        const auto& member = snapshot[(size_t) i];
        if (member.role == Role::Bus)
            continue;

        Lane lane;
        lane.target = member.target;
        lane.slot = member.target.slot;
        lane.generation = member.target.generation;

        const auto& slot = reg.slot ((int) lane.slot);
        // The name is copied out of the atomic slot into a fixed buffer before it is decoded.
        char name[tarn::group::AtomicName::kCapacity];
        slot.name.load (name);
        lane.name = juce::String::fromUTF8 (name);

        // Unnamed lanes are numbered by their position among the lanes built so far, so skipped
        // buses do not count. The third lane becomes "CH 3".
        if (lane.name.isEmpty())
            lane.name = "CH " + juce::String ((int) fresh.size() + 1);

        lane.shownName = lane.name.toUpperCase();
        lane.colour = slot.colour.load();
        lane.isSelf = (int) lane.slot == self;

        // A lane matches an old one only with the same slot and generation. A slot reused by a new
        // occupant starts afresh with no level and a fresh fade-in.
        const auto old = std::find_if (lanes.begin(), lanes.end(),
                                       [&] (const Lane& l)
                                       { return l.slot == lane.slot && l.generation == lane.generation; });
        if (old != lanes.end())
        {
            lane.level = old->level;
            lane.warmth = old->warmth;
            lane.appear = old->appear;
            lane.dimFade = old->dimFade;
        }

        fresh.push_back (std::move (lane));
    }

    lanes = std::move (fresh);
    // A rebuild repaints the whole rack.
    wholeRackChanged = true;

    // Interactions aimed at a Channel that left close; the others follow their lane.
    if (!dragTarget.isEmpty())
    {
        const auto index = indexFor (dragTarget);

        if (index < 0)
        {
            // If the rack was deleted here, no member may be touched again.
            if (!cancelInteraction())
                return;
        }
        else
        {
            // The drag follows its lane to its new position.
            dragIndex = index;
        }
    }

    if (!renameTarget.isEmpty() && indexFor (renameTarget) < 0)
        closeRename();

    if (!entryTarget.isEmpty() && indexFor (entryTarget) < 0)
        closeTrimEntry();

    if (!focusTarget.isEmpty() && indexFor (focusTarget) < 0)
        focusTarget = {};

    // The layout has to come first, because editor bounds come from lane bounds at the new scale.
    layOutLanes();
    placeEditors();
}

//==============================================================================
tarn::rack::LaneGeometry LaneRack::geometry() const
{
    return {orientation, getLocalBounds()};
}

void LaneRack::layOutLanes()
{
    const auto g = geometry();
    const auto n = (int) lanes.size();
    // Scale depends on the lane count. The scroll target is re-clamped, so a shorter list cannot
    // be left scrolled past its end.
    scale = g.scaleFor (n);
    scrollTarget = g.clampScroll (scrollTarget, n, scale);
}

float LaneRack::getMaxScroll() const
{
    return geometry().maxScroll ((int) lanes.size(), scale);
}

juce::Rectangle<float> LaneRack::getLaneBounds (int index) const
{
    return geometry().lane (index, scale, scroll);
}

int LaneRack::laneIndexAt (juce::Point<float> point) const
{
    return geometry().laneAt (point, (int) lanes.size(), scale, scroll);
}

int LaneRack::indexFor (const Target& target) const
{
    // An empty Target never matches, even a lane whose own Target is empty.
    if (target.isEmpty())
        return -1;

    for (size_t i = 0; i < lanes.size(); ++i)
        if (lanes[i].target == target)
            return (int) i;

    return -1;
}

void LaneRack::revealLane (int index)
{
    // Any index out of range, including -1 from indexFor, does nothing.
    if (!juce::isPositiveAndBelow (index, lanes.size()))
        return;

    // Setting scroll and target together jumps straight there with no glide.
    scroll = scrollTarget = geometry().revealScroll (index, (int) lanes.size(), scale, scroll);
}

void LaneRack::placeEditors()
{
    if (isRenameOpen())
    {
        const auto index = indexFor (renameTarget);
        revealLane (index);
        // The rename editor sits over the row's name area; the trim editor below sits over its
        // value box.
        renameEditor.setBounds (tarn::rack::TrackRow::of (getLaneBounds (index)).renameArea().toNearestInt());
    }

    if (isTrimEntryOpen())
    {
        const auto index = indexFor (entryTarget);
        revealLane (index);
        trimEditor.setBounds (tarn::rack::TrackRow::of (getLaneBounds (index)).valueBox.toNearestInt());
    }
}

//==============================================================================
void LaneRack::setWake (float newWake)
{
    wake = juce::jlimit (0.0f, 1.0f, newWake);
}

void LaneRack::setOpacity (float newOpacity)
{
    opacity = juce::jlimit (0.0f, 1.0f, newOpacity);
}

void LaneRack::resized()
{
    // The old editor bounds and backdrop no longer fit the new size, so both are redone. If the
    // cancel deleted the rack, nothing else runs.
    if (!cancelInteraction())
        return;

    closeEditors();
    layOutLanes();
    bakeBackdrop();
    wholeRackChanged = true;
}

void LaneRack::visibilityChanged()
{
    // Only hiding matters: it ends any interaction and closes both editors.
    if (isVisible())
        return;

    if (!cancelInteraction())
        return;

    closeEditors();
}
