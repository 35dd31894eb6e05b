// How a lane rack looks: the plate and its baked backdrop, the lanes as rows
// (Tracks) or columns (GroupRack), the scroll bar and the solo label.

#include "ui/LaneRack.h"

#include "loomkit/Palette.h"
#include "loomkit/glass/GlassPainting.h"
#include "loomkit/glass/GradientStops.h"
#include "ui/theme/ColourBlends.h"

#include <algorithm>
#include <cmath>

using tarn::rack::TrackRow;
namespace glass = loomkit::glass;
namespace theme = tarn::theme;

namespace
{
constexpr float kPlateRadius = 10.0f;
constexpr float kLaneRadius = 7.0f;
constexpr float kHaloRadius = 9.0f;
// Caps the backdrop's resolution at 4 image pixels per rack pixel.
constexpr float kMaxBackdropScale = 4.0f;
/** The rim's stroke reaches no further into the plate than this, in px. */
constexpr int kRimReach = 2;

/** Lane alpha: new lanes fade in from 0.35, dimmed ones and the unsoloed ones
    under a solo sink by 62 %. */
constexpr float kAppearFloor = 0.35f;
constexpr float kDimDepth = 0.62f;
constexpr float kSoloDepth = 0.62f;
// Below this `appear`, a lane draws a halo and a rounded body, and rows are not baked.
constexpr float kHaloUntil = 0.97f;
// The halo spreads up to 2 px beyond the lane, which is why `kLaneRepaintMargin` is 3 px.
constexpr float kHaloGrowth = 2.0f;
constexpr float kHaloAlpha = 0.3f;

/** Level bars. */
constexpr float kBarRadius = 3.0f;
constexpr float kBarBaseAlpha = 0.85f;
constexpr float kCapLength = 2.2f;
constexpr float kCapRadius = 1.2f;
constexpr float kCapAlpha = 0.9f;
constexpr float kCoolWarmth = 0.88f;
constexpr float kMutedSaturation = 0.15f;
constexpr float kMutedBrightness = 0.55f;

/** Tracks rows. */
constexpr float kChipWidth = 3.5f;
constexpr float kChipInset = 5.0f;
constexpr float kChipRadius = 1.6f;
constexpr float kChipAlpha = 0.95f;
constexpr float kNameGap = 4.0f;
constexpr float kNameLeftWithoutChip = 7.5f;
constexpr float kNameEndGap = 18.0f;
constexpr float kSoloLetterAlpha = 0.7f;
constexpr float kMeterTrackLighten = 0.9433963f;
constexpr float kTickShort = 5.0f, kTickLong = 8.0f;
constexpr float kThumbShadowWidth = 12.0f, kThumbShadowHeight = 18.0f, kThumbShadowRadius = 4.5f;
constexpr float kThumbShadowAlpha = 0.24f;
constexpr float kThumbWidth = 7.0f, kThumbHeight = 13.0f, kThumbRadius = 3.0f;
constexpr float kThumbBrightness = 0.85f;
constexpr juce::uint8 kFocusRingAlpha = 0xb2;

/** GroupRack columns. */
constexpr float kColumnMeterInset = 4.0f;
constexpr float kColumnMeterBottom = 12.0f;
constexpr float kColumnMeterSpare = 24.0f;
constexpr float kColumnMeterMinimum = 2.0f;
constexpr float kColumnNameMargin = 30.0f;
constexpr float kColumnShadowAlpha = 0.55f;
constexpr float kSoloDotSize = 6.0f, kSoloDotY = 11.0f, kSoloDotAlpha = 0.95f;
constexpr float kMuteLetterTop = 17.0f, kMuteLetterHeight = 10.0f, kMuteLetterRight = 4.0f;
constexpr float kSelfOutlineInset = 0.8f, kSelfOutlineWidth = 1.2f;
constexpr float kSelfOutlineAlpha = 0.55f, kSelfOutlineOpacity = 0.25f;
constexpr float kColourBarHeight = 3.0f, kColourBarInset = 6.0f, kColourBarRadius = 1.5f;
constexpr float kColourBarAlpha = 0.9f;

/** Scroll bar and labels. */
constexpr float kScrollBarThickness = 3.0f;
constexpr float kScrollBarGap = 3.5f;
constexpr float kScrollBarRadius = 1.5f;
constexpr float kEmptyTextInset = 24.0f;
constexpr int kEmptyTextLines = 3;
constexpr float kSoloLabelSide = 10.0f, kSoloLabelTop = 2.0f, kSoloLabelHeight = 12.0f;
constexpr float kSoloLabelAlpha = 0.8f;
constexpr float kSoloGlowVisible = 0.02f;
constexpr float kBackdropSoloDim = 0.5f;

/** A level bar whose ends moved less than this (px) since it was painted is
    not painted again: its antialiased tip would change by under 1/16 of a level step. */
constexpr float kVisibleBarStep = 1.0f / 16.0f;
/** Around a lane's area, what a repaint of the lane covers: its halo and antialiasing. */
constexpr float kLaneRepaintMargin = kHaloGrowth + 1.0f;

/** Copies an image 1:1 onto whole pixels. As a fill of its rectangle rather
    than a drawn image, the copy is clipped area by area to the dirty areas
    instead of through an outline of the whole image. */
void copyImageAt (juce::Graphics& g, const juce::Image& image, juce::Point<int> origin)
{
    // The saved state keeps the tiled fill from leaking into later drawing.
    juce::Graphics::ScopedSaveState state (g);
    g.setTiledImageFill (image, origin.x, origin.y, 1.0f);
    g.fillRect (image.getBounds() + origin);
}

/** Copies an opaque image the size of the rack onto it, 1:1. Drawn untransformed,
    each row of it is converted into the window's format in one run, about twice
    as fast as a tiled fill, which looks every pixel up on its own. */
void copyPlate (juce::Graphics& g, const juce::Image& plate)
{
    // Only an opaque RGB plate may be copied this way.
    jassert (plate.getFormat() == juce::Image::RGB);
    g.drawImageAt (plate, 0, 0);
}

/** True when the areas being painted reach into the ring of a rectangle's edge
    (as deep as a stroke or a rounded end reaches), not only its middle. */
bool reachesRim (juce::Graphics& g, juce::Rectangle<float> area, float acrossReach, float alongReach)
{
    // Nothing is being painted over this rectangle, so its rim needs no drawing.
    const auto whole = area.getSmallestIntegerContainer();
    if (!g.clipRegionIntersects (whole))
        return false;

    // Example for a 300×200 plate with reaches 2 and 10: the middle is 2..298 × 10..190. A clip of
    // 50..100 lies inside it, so the result is false. A rectangle too small to have a middle
    // always counts as reaching its rim.
    const auto inner = area.reduced (acrossReach, alongReach);
    const auto middle = juce::Rectangle<int>::leftTopRightBottom (
        (int) std::ceil (inner.getX()), (int) std::ceil (inner.getY()), (int) std::floor (inner.getRight()),
        (int) std::floor (inner.getBottom()));
    // Uses the bounding box of the clip, so a scattered clip may count as reaching the rim even
    // when no single dirty area does.
    return middle.isEmpty() || !middle.contains (g.getClipBounds().getIntersection (whole));
}

/** The rack's painted words, made once rather than per frame. */
const juce::String soloLetter ("S"), mutedWord ("MUTED"), muteLetter ("M"), soloWord ("SOLO");

struct MeterColours
{
    juce::Colour cool, hot;
};

MeterColours meterColoursFor (const LaneRack::Lane& lane)
{
    // The cool end moves towards `channelLight` by 0.88 of the warmth the hot end gets.
    MeterColours c{theme::heatBlend (theme::laneCoolLo, theme::channelLight, kCoolWarmth * lane.warmth),
                   theme::heatBlend (theme::laneCoolHi, theme::channelLight, lane.warmth)};

    // A muted lane keeps the same hues, desaturated and darkened at both ends.
    if (lane.muted)
    {
        c.cool =
            c.cool.withMultipliedSaturation (kMutedSaturation).withMultipliedBrightness (kMutedBrightness);
        c.hot = c.hot.withMultipliedSaturation (kMutedSaturation).withMultipliedBrightness (kMutedBrightness);
    }

    return c;
}

/** A level bar from cool at its base to hot at its tip, with a light cap on the tip. */
void drawLevelBar (juce::Graphics& g, juce::Rectangle<float> bar, bool upwards, const MeterColours& c,
                   float alpha)
{
    // Columns fill upwards from the bottom and rows fill rightwards from the left. The gradient
    // runs from base to tip, and the cap is drawn at the tip.
    const auto base = upwards ? bar.getBottomLeft() : bar.getTopLeft();
    const auto tip = upwards ? bar.getTopLeft() : bar.getTopRight();
    g.setGradientFill (juce::ColourGradient (c.cool.withMultipliedAlpha (kBarBaseAlpha * alpha), base,
                                             c.hot.withMultipliedAlpha (alpha), tip, false));
    g.fillRoundedRectangle (bar, kBarRadius);

    // The cap is at most 2.2 px long and never longer than the bar.
    const auto cap = upwards ? bar.withHeight (juce::jmin (kCapLength, bar.getHeight()))
                             : bar.withLeft (bar.getRight() - juce::jmin (kCapLength, bar.getWidth()));
    g.setColour (theme::lighten (c.hot, theme::kIconLighten).withMultipliedAlpha (kCapAlpha * alpha));
    g.fillRoundedRectangle (cap, kCapRadius);
}

/** Ground lit from below in the rack's accent, quieter than a view's. */
loomkit::glass::GroundSpec backdropGround()
{
    loomkit::glass::GroundSpec spec;
    spec.wash = 0.02f;
    spec.glow = 0.07f;
    spec.tint = 0.035f;
    spec.hueShift = 0.06f;
    spec.floorGlow = 0.05f;
    spec.centre = {0.5f, 0.85f};
    return spec;
}
constexpr float kBackdropVignette = 0.12f;
constexpr float kBackdropGrain = 0.008f;
} // namespace

//==============================================================================
void LaneRack::bakeBackdrop()
{
    const auto w = getWidth(), h = getHeight();

    // A rack with no area keeps no images at all.
    if (w <= 0 || h <= 0)
    {
        backdrop = {};
        plate = {};
        rowsPlate = {};
        return;
    }

    // Both plates are built from the backdrop, so both are dropped and rebuilt from the new one.
    plate = {};
    rowsPlate = {};
    // Example: a 300×200 rack at a backdrop scale of 2 bakes a 600×400 image.
    backdrop = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt (backdropScale * (float) w)),
                            juce::jmax (1, juce::roundToInt (backdropScale * (float) h)), true);
    juce::Graphics g (backdrop);

    const auto area = juce::Rectangle<int> (w, h).toFloat();
    plateOutline.clear();
    plateOutline.addRoundedRectangle (area, kPlateRadius);
    // Maps rack coordinates onto the backdrop's pixels.
    const auto toPixels = juce::AffineTransform::scale (backdropScale);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (toPixels);
        g.reduceClipRegion (plateOutline);
        glass::paintGroundV3 (g, area, isTracks() ? theme::busLight : theme::channelLight, backdropGround());
        glass::paintCornerVignette (g, area, kBackdropVignette);
    }

    // One grain per device pixel, inside the plate.
    g.reduceClipRegion (plateOutline, toPixels);
    // The grain is tiled in image pixels, untransformed, at a faint opacity.
    g.setTiledImageFill (glass::grainTile(), 0, 0, kBackdropGrain);
    g.fillAll();
}

//==============================================================================
bool LaneRack::Lane::Shown::operator== (const Shown& o) const noexcept
{
    // Exact comparisons: any change of these values makes `markChangedAreas` repaint the lane.
    return alpha == o.alpha && trimDb == o.trimDb && appear == o.appear && muted == o.muted &&
           soloed == o.soloed && cool == o.cool && hot == o.hot;
}

bool LaneRack::ShownRack::operator== (const ShownRack& o) const noexcept
{
    // Only the lane count is compared here. Each lane's own changes are checked in
    // `markChangedAreas`.
    return scroll == o.scroll && scale == o.scale && soloGlow == o.soloGlow && wake == o.wake &&
           opacity == o.opacity && focusIndex == o.focusIndex && lanes == o.lanes;
}

LaneRack::Lane::Shown LaneRack::shownStateOf (const Lane& lane) const
{
    const auto colours = meterColoursFor (lane);
    return {laneAlpha (lane),       lane.trimDb,          lane.appear, lane.muted, lane.soloed,
            colours.cool.getARGB(), colours.hot.getARGB()};
}

juce::Rectangle<float> LaneRack::levelBarArea (const Lane& lane, juce::Rectangle<float> area) const
{
    if (isTracks())
    {
        // Example: a 136 px track at level 0.005 gives 0.68 px, which returns an empty bar so
        // nothing is drawn.
        const auto track = TrackRow::of (area).meterTrack;
        const auto length = lane.level * track.getWidth();
        return track.isEmpty() || length <= 1.0f ? juce::Rectangle<float>() : track.withWidth (length);
    }

    // A column's bar is always at least 2 px high and ends 12 px above the column's bottom.
    // Example: in a 200 px column at level 0.5, it is 88 px high.
    const auto meterHeight =
        juce::jmax (lane.level * (area.getHeight() - kColumnMeterSpare), kColumnMeterMinimum);
    return {area.getX() + kColumnMeterInset, area.getBottom() - kColumnMeterBottom - meterHeight,
            area.getWidth() - 2.0f * kColumnMeterInset, meterHeight};
}

void LaneRack::markChangedAreas()
{
    const ShownRack now{scroll,      scale,   soloGlow,
                        wake,        opacity, hasKeyboardFocus (true) ? indexFor (focusTarget) : -1,
                        lanes.size()};
    // Any rack-wide change, including focus moving to another lane or focus leaving the rack,
    // means the whole rack is repainted.
    const auto whole = wholeRackChanged || !(now == shownRack);
    shownRack = now;
    wholeRackChanged = false;

    const auto content = geometry().content();
    const auto movedVisibly = [] (juce::Rectangle<float> a, juce::Rectangle<float> b)
    {
        if (a.isEmpty() != b.isEmpty())
            return true;
        return !a.isEmpty() && (std::abs (a.getX() - b.getX()) >= kVisibleBarStep ||
                                std::abs (a.getY() - b.getY()) >= kVisibleBarStep ||
                                std::abs (a.getRight() - b.getRight()) >= kVisibleBarStep ||
                                std::abs (a.getBottom() - b.getBottom()) >= kVisibleBarStep);
    };

    for (size_t i = 0; i < lanes.size(); ++i)
    {
        auto& lane = lanes[i];
        const auto area = getLaneBounds ((int) i);
        const auto shown = shownStateOf (lane);
        const auto bar = levelBarArea (lane, area);

        // Without a per-lane repaint, the state is only recorded: either the whole-rack repaint
        // below covers the lane, or the lane is scrolled out of view.
        if (whole || !area.intersects (content))
        {
            lane.shown = shown;
            lane.shownBar = bar;
        }
        else if (!(shown == lane.shown))
        {
            lane.shown = shown;
            lane.shownBar = bar;
            // A lane whose look changed is repainted with its halo and antialiasing margin.
            repaint (area.expanded (kLaneRepaintMargin).getSmallestIntegerContainer());
        }
        else if (movedVisibly (bar, lane.shownBar))
        {
            // The union covers the old tip being erased and the new one being drawn.
            repaint (bar.getUnion (lane.shownBar).expanded (1.0f).getSmallestIntegerContainer());
            lane.shownBar = bar;
        }
    }

    if (whole)
        repaint();
}

float LaneRack::laneAlpha (const Lane& lane) const noexcept
{
    // Example: an `appear` of 0 gives 0.35. A fully dimmed lane that has appeared gives 0.38, and
    // an unsoloed lane under a full solo glow is multiplied by another 0.38.
    auto alpha = (kAppearFloor + (1.0f - kAppearFloor) * lane.appear) * (1.0f - kDimDepth * lane.dimFade);

    if (!lane.soloed)
        alpha *= 1.0f - kSoloDepth * soloGlow;

    return alpha * wake * opacity;
}

void LaneRack::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // When the rows' still parts are already in the copied plate, only their moving parts are
    // painted on top.
    const auto rowsBaked = paintPlate (g, bounds);

    if (lanes.empty())
    {
        g.setColour (glass::textFaint.withMultipliedAlpha (opacity));
        g.setFont (fonts.emptyGroup);
        g.drawFittedText (emptyGroupText, bounds.reduced (kEmptyTextInset).toNearestInt(),
                          juce::Justification::centred, kEmptyTextLines);
    }
    else
    {
        const auto content = geometry().content();
        // The focus ring shows only while the rack or one of its children has keyboard focus.
        const auto focusIndex = hasKeyboardFocus (true) ? indexFor (focusTarget) : -1;
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (content.getSmallestIntegerContainer());

        // Each lane is painted inside its own reach, so that its fills are
        // clipped against the one or two dirty areas on it, not all of them.
        for (size_t i = 0; i < lanes.size(); ++i)
        {
            const auto area = getLaneBounds ((int) i);
            const auto reach = area.expanded (kLaneRepaintMargin).getSmallestIntegerContainer();
            // Lanes outside the content or outside every dirty area are skipped.
            if (!area.intersects (content) || !g.clipRegionIntersects (reach))
                continue;

            juce::Graphics::ScopedSaveState laneState (g);
            g.reduceClipRegion (reach);
            if (rowsBaked)
                paintMovingRowParts (g, lanes[i], area, (int) i == focusIndex);
            else
                paintLane (g, lanes[i], area, (int) i == focusIndex);
        }
    }

    paintScrollBar (g);
    paintSoloLabel (g);
}

bool LaneRack::paintPlate (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    // A change of display scale re-bakes the backdrop at the new resolution, clamped to 1..4.
    const auto pixelScale = juce::jlimit (1.0f, kMaxBackdropScale, glass::physicalPixelScale (g));
    if (!juce::approximatelyEqual (pixelScale, backdropScale))
    {
        backdropScale = pixelScale;
        bakeBackdrop();
    }

    // A full solo glow halves the backdrop.
    const auto backdropAlpha = (1.0f - kBackdropSoloDim * soloGlow) * wake * opacity;
    auto rowsBaked = false;

    if (opacity >= 1.0f && backdrop.isValid())
    {
        // Fully shown, the plate is opaque: plate and backdrop are one opaque
        // image, made again only when the backdrop's level changes (solo
        // fades), and copied inside the plate's outline every frame.
        const auto level = juce::jlimit (0, 255, juce::roundToInt (backdropAlpha * 255.0f));

        // The level is quantised to 0..255, so a solo fade rebuilds the plate only when the level
        // changes a step. Example: 0.75 gives 191.
        if (!plate.isValid() || level != plateBackdropLevel)
        {
            plate = juce::Image (juce::Image::RGB, backdrop.getWidth(), backdrop.getHeight(), false);
            juce::Graphics p (plate);
            p.fillAll (glass::glassBg);
            p.setOpacity ((float) level / 255.0f);
            p.drawImageAt (backdrop, 0, 0);
            plateBackdropLevel = level;
        }

        // The plate matches the local bounds only when the backdrop was baked at scale 1. Together
        // with an untransformed 1:1 context, this allows a direct pixel copy.
        const auto wholePixels = plate.getBounds() == getLocalBounds() && paintsOnWholePixels (g);
        rowsBaked = wholePixels && canBakeRows();
        if (rowsBaked)
            refreshRowsPlate();

        // The outline clips only where it is round: the corners.
        juce::Graphics::ScopedSaveState state (g);
        if (touchesCorners (g, bounds))
            g.reduceClipRegion (plateOutline);
        // A baked plate already holds the lane bodies. Otherwise the middles that opaque bodies
        // will cover are left out of the copy.
        if (!rowsBaked)
            excludeOpaqueLaneMiddles (g);
        if (wholePixels)
            copyPlate (g, rowsBaked ? rowsPlate : plate);
        else
            g.drawImage (plate, bounds, juce::RectanglePlacement::stretchToFit);
    }
    else
    {
        // A partly transparent rack cannot use the opaque plate, so it fills and blends the
        // backdrop each frame.
        g.setColour (glass::glassBg.withMultipliedAlpha (opacity));
        g.fillRoundedRectangle (bounds, kPlateRadius);

        if (backdrop.isValid())
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOpacity (backdropAlpha);
            g.drawImage (backdrop, bounds, juce::RectanglePlacement::stretchToFit);
        }
    }

    // The plate's rim, unless the areas being painted all lie inside it.
    if (reachesRim (g, bounds, (float) kRimReach, kPlateRadius))
    {
        g.setColour (glass::lineSoft.withMultipliedAlpha (opacity));
        g.drawRoundedRectangle (bounds.reduced (0.5f), kPlateRadius, 1.0f);
    }

    return rowsBaked;
}

//==============================================================================
bool LaneRack::RowLook::operator== (const RowLook& o) const noexcept
{
    return area == o.area && alpha == o.alpha && colour == o.colour && isSelf == o.isSelf &&
           soloed == o.soloed && name == o.name;
}

bool LaneRack::canBakeRows() const
{
    // A lane that is still fading in draws a halo over its neighbours, after
    // them: until every lane has settled, rows are painted whole.
    return isTracks() && !lanes.empty() &&
           std::all_of (lanes.begin(), lanes.end(), [] (const Lane& l) { return l.appear >= kHaloUntil; });
}

void LaneRack::refreshRowsPlate()
{
    const auto content = geometry().content();
    rowLooks.clear();

    // Records the look of every visible row, in lane order.
    for (size_t i = 0; i < lanes.size(); ++i)
        if (const auto area = getLaneBounds ((int) i); area.intersects (content))
        {
            const auto& lane = lanes[i];
            rowLooks.push_back (
                {i, area, laneAlpha (lane), lane.colour, lane.isSelf, lane.soloed, lane.shownName});
        }

    // Example: while only levels and trims move, the looks and level stay equal and the baked
    // plate is reused.
    if (rowsPlate.isValid() && rowsPlateLevel == plateBackdropLevel && rowLooks == rowsPlateLooks)
        return;

    rowsPlate = plate.createCopy();
    rowsPlateLevel = plateBackdropLevel;
    // The new looks become the baked ones. The old ones land in `rowLooks` and are cleared on the
    // next call.
    std::swap (rowLooks, rowsPlateLooks);

    juce::Graphics r (rowsPlate);
    r.reduceClipRegion (content.getSmallestIntegerContainer());

    for (const auto& look : rowsPlateLooks)
    {
        juce::Graphics::ScopedSaveState laneState (r);
        r.reduceClipRegion (look.area.expanded (kLaneRepaintMargin).getSmallestIntegerContainer());
        // Paints only the parts that do not move, so later frames add bars, thumbs, values and
        // focus over this copy.
        paintLaneBody (r, lanes[look.index], look.area);
        paintStillRowParts (r, lanes[look.index], look.area);
    }
}

bool LaneRack::touchesCorners (const juce::Graphics& g, juce::Rectangle<float> bounds)
{
    // Each corner is tested as a 10 px square grown by 1 px.
    const auto corner = juce::Rectangle<float> (kPlateRadius, kPlateRadius);
    for (const auto at :
         {bounds.getTopLeft(), bounds.getTopRight(), bounds.getBottomLeft(), bounds.getBottomRight()})
        if (g.clipRegionIntersects (corner.withCentre (at).expanded (1.0f).getSmallestIntegerContainer()))
            return true;
    return false;
}

juce::RectangleList<int> LaneRack::getOpaqueArea() const
{
    juce::RectangleList<int> area;

    // Fully shown, the plate is one opaque image inside its rounded outline.
    if (opacity >= 1.0f && backdrop.isValid())
    {
        // The two rectangles form a cross that leaves out the rounded 10 px corners, so only
        // pixels the plate surely covers are reported opaque.
        const auto corner = (int) std::ceil (kPlateRadius);
        area.add (getLocalBounds().reduced (corner, 0));
        area.add (getLocalBounds().reduced (0, corner));
    }

    return area;
}

void LaneRack::excludeOpaqueLaneMiddles (juce::Graphics& g) const
{
    // An opaque lane body replaces every pixel of its straight middle, so the
    // plate need not be copied there first: the picture is the same.
    const auto content = geometry().content();

    for (size_t i = 0; i < lanes.size(); ++i)
    {
        const auto area = getLaneBounds ((int) i);

        // A lane that is faded at all lets the plate show through its body, so the plate must be
        // copied under it.
        if (!area.intersects (content) ||
            !theme::laneTrack.withMultipliedAlpha (laneAlpha (lanes[i])).isOpaque())
            continue;

        // Cutting the lane's radius off both ends along the lane axis leaves the part without
        // rounded corners. It is then clipped to the content and shrunk inwards to whole pixels,
        // so no edge pixel is left unpainted.
        const auto middle = (isTracks() ? area.reduced (kLaneRadius, 0.0f) : area.reduced (0.0f, kLaneRadius))
                                .getIntersection (content);
        const auto whole = juce::Rectangle<int>::leftTopRightBottom (
            (int) std::ceil (middle.getX()), (int) std::ceil (middle.getY()),
            (int) std::floor (middle.getRight()), (int) std::floor (middle.getBottom()));

        if (!whole.isEmpty())
            g.excludeClipRegion (whole);
    }
}

void LaneRack::paintLaneBody (juce::Graphics& g, const Lane& lane, juce::Rectangle<float> area) const
{
    // Where only the straight middle of the body is being painted, a
    // rectangle covers the same pixels as the rounded one.
    g.setColour (theme::laneTrack.withMultipliedAlpha (laneAlpha (lane)));
    // A settled lane painted only in its middle gets a plain rectangle. A lane with a halo always
    // gets the rounded shape.
    if (lane.appear >= kHaloUntil &&
        !(isTracks() ? reachesRim (g, area, kLaneRadius, 0.0f) : reachesRim (g, area, 0.0f, kLaneRadius)))
        g.fillRect (area);
    else
        g.fillRoundedRectangle (area, kLaneRadius);
}

void LaneRack::paintLane (juce::Graphics& g, Lane& lane, juce::Rectangle<float> area, bool focused) const
{
    paintLaneBody (g, lane, area);

    if (isTracks())
    {
        paintStillRowParts (g, lane, area);
        paintMovingRowParts (g, lane, area, focused);
    }
    else
        paintColumn (g, lane, area);

    // The halo is drawn after the lane's parts. Example: an `appear` of 0.5 grows it 1 px out, at
    // alpha 0.15 times `wake` and `opacity`.
    if (lane.appear < kHaloUntil)
    {
        const auto fresh = 1.0f - lane.appear;
        g.setColour (theme::busLight.withAlpha (fresh * kHaloAlpha * wake * opacity));
        g.fillRoundedRectangle (area.expanded (kHaloGrowth * fresh), kHaloRadius);
    }
}

void LaneRack::paintStillRowParts (juce::Graphics& g, const Lane& lane, juce::Rectangle<float> area) const
{
    const auto row = TrackRow::of (area);
    const auto alpha = laneAlpha (lane);
    const auto centreY = area.getCentreY();

    // Track colour chip and name.
    auto nameLeft = area.getX() + kNameLeftWithoutChip;

    // A colour of 0 means no chip. With a 3.5 px chip plus its 4 px gap, the name also starts 7.5
    // px in, so names line up either way.
    if (lane.colour != 0)
    {
        const auto chipWidth = juce::jmin (row.nameArea.getWidth(), kChipWidth);
        g.setColour (juce::Colour (lane.colour).withMultipliedAlpha (kChipAlpha * alpha));
        g.fillRoundedRectangle (area.withWidth (chipWidth).reduced (0.0f, kChipInset), kChipRadius);
        nameLeft = area.getX() + chipWidth + kNameGap;
    }

    g.setFont (fonts.rowName);
    g.setColour ((lane.isSelf ? glass::textHi : glass::textMid).withMultipliedAlpha (alpha));
    // The name stops 18 px before the name area ends, clear of the solo box, and is shortened with
    // an ellipsis when too long.
    g.drawText (lane.shownName,
                juce::Rectangle<float>::leftTopRightBottom (
                    nameLeft, area.getY(), juce::jmax (nameLeft, row.nameArea.getRight() - kNameEndGap),
                    area.getBottom()),
                juce::Justification::centredLeft, true);

    // Solo box.
    g.setFont (fonts.soloLetter);

    // The solo box follows only `opacity`, not the lane's alpha, so it stays bright on dimmed
    // lanes.
    if (lane.soloed)
    {
        g.setColour (theme::busLight.withMultipliedAlpha (opacity));
        g.fillEllipse (row.soloBox);
        g.setColour (glass::textOnLight.withMultipliedAlpha (opacity));
    }
    else
    {
        g.setColour (glass::line.withMultipliedAlpha (opacity));
        g.drawEllipse (row.soloBox.reduced (0.5f), 1.0f);
        g.setColour (glass::textFaint.withMultipliedAlpha (kSoloLetterAlpha * alpha));
    }

    g.drawText (soloLetter, row.soloBox, juce::Justification::centred, false);

    // The meter's track.
    if (!row.meterTrack.isEmpty())
    {
        g.setColour (theme::lighten (theme::laneTrack, kMeterTrackLighten).withMultipliedAlpha (alpha));
        g.fillRoundedRectangle (row.meterTrack, kBarRadius);
    }

    // The fader's line, with ticks at the quarters (the centre one, 0 dB, taller).
    if (const auto length = row.faderEnd - row.faderStart; length > 0.0f)
    {
        g.setColour (glass::line.withMultipliedAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (row.faderStart, centreY - 0.5f, length, 1.0f));

        // Example: a 78 px fader gets ticks at 0, 19.5, 39, 58.5 and 78 px.
        for (const auto at : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
        {
            const auto tick = at == 0.5f ? kTickLong : kTickShort;
            g.fillRect (juce::Rectangle<float> (row.faderStart + at * length - 0.5f, centreY - tick * 0.5f,
                                                1.0f, tick));
        }
    }
}

void LaneRack::paintMovingRowParts (juce::Graphics& g, const Lane& lane, juce::Rectangle<float> area,
                                    bool focused) const
{
    // Nothing here overlaps what paintStillRowParts draws before it, except on
    // top: the level bar lies inside the meter's track, the thumb on the fader's line.
    const auto row = TrackRow::of (area);
    const auto alpha = laneAlpha (lane);

    if (!row.meterTrack.isEmpty())
    {
        if (const auto bar = levelBarArea (lane, area); !bar.isEmpty())
            drawLevelBar (g, bar, false, meterColoursFor (lane), alpha);

        if (lane.muted)
        {
            g.setFont (fonts.rowMuted);
            g.setColour (glass::textFaint.withMultipliedAlpha (alpha));
            g.drawText (mutedWord, row.meterTrack, juce::Justification::centred, false);
        }
    }

    if (row.faderEnd - row.faderStart > 0.0f)
    {
        // A 12×18 shadow sits behind the 7×13 thumb, both centred on the trim's place on the
        // fader.
        const auto thumbCentre = juce::Point<float> (row.faderX (lane.trimDb), area.getCentreY());
        g.setColour (theme::busLight.withMultipliedAlpha (kThumbShadowAlpha * alpha));
        g.fillRoundedRectangle (
            juce::Rectangle<float> (kThumbShadowWidth, kThumbShadowHeight).withCentre (thumbCentre),
            kThumbShadowRadius);
        g.setColour (theme::lighten (theme::busLight, theme::kAccentLighten)
                         .withMultipliedBrightness (kThumbBrightness)
                         .withMultipliedAlpha (alpha));
        g.fillRoundedRectangle (juce::Rectangle<float> (kThumbWidth, kThumbHeight).withCentre (thumbCentre),
                                kThumbRadius);
    }

    g.setFont (fonts.rowValue);
    g.setColour (glass::textHi.withMultipliedAlpha (alpha));
    g.drawText (lane.trimText, row.valueBox, juce::Justification::centred, false);

    if (focused)
    {
        // The focus ring ignores the lane's own alpha, so a dimmed lane's focus stays visible.
        g.setColour (glass::textHi.withAlpha (kFocusRingAlpha).withMultipliedAlpha (wake * opacity));
        g.drawRoundedRectangle (area.reduced (0.75f), kLaneRadius, 1.0f);
    }
}

void LaneRack::paintColumn (juce::Graphics& g, Lane& lane, juce::Rectangle<float> area) const
{
    const auto alpha = laneAlpha (lane);
    const auto w = area.getWidth();

    // A column's bar is never empty, so it is drawn unconditionally.
    drawLevelBar (g, levelBarArea (lane, area), true, meterColoursFor (lane), alpha);

    // The name reads upwards along the column, over a soft shadow. Turned
    // letters are slow to draw, so a settled name is copied from an image
    // made for the lane's place and alpha.
    if (!paintsOnWholePixels (g))
    {
        paintColumnName (g, lane, area, alpha);
    }
    else
    {
        // The image is positioned at whole pixels, so it can be copied 1:1.
        const auto origin = juce::Point<int> ((int) std::floor (area.getX()), (int) std::floor (area.getY()));
        // The cached name image is rebuilt only when the lane's area or alpha differs from those
        // it was made for.
        if (!lane.nameImage.isValid() || lane.nameImageArea != area || lane.nameImageAlpha != alpha)
        {
            const auto size = area.expanded (kLaneRepaintMargin).getSmallestIntegerContainer();
            // Sized from the floored origin to the lane's repaint reach, plus a pixel of slack.
            lane.nameImage = juce::Image (juce::Image::ARGB, size.getRight() - origin.x + 1,
                                          size.getBottom() - origin.y + 1, true, juce::SoftwareImageType());
            lane.nameImageArea = area;
            lane.nameImageAlpha = alpha;
            juce::Graphics n (lane.nameImage);
            // The name is painted shifted by the origin, so the image lines up with the lane when
            // copied back.
            paintColumnName (n, lane, area - origin.toFloat(), alpha);
        }

        copyImageAt (g, lane.nameImage, origin);
    }

    if (lane.soloed)
    {
        g.setColour (theme::channelLight.withMultipliedAlpha (kSoloDotAlpha * opacity));
        g.fillEllipse (juce::Rectangle<float> (kSoloDotSize, kSoloDotSize)
                           .withCentre ({area.getCentreX(), area.getY() + kSoloDotY}));
    }

    if (lane.muted)
    {
        g.setFont (fonts.columnMuted);
        g.setColour (glass::textFaint.withMultipliedAlpha (alpha));
        g.drawText (muteLetter,
                    juce::Rectangle<float> (area.getX(), area.getY() + kMuteLetterTop, w - kMuteLetterRight,
                                            kMuteLetterHeight),
                    juce::Justification::centredRight, false);
    }

    // The self outline is skipped when the dirty areas lie inside it.
    if (lane.isSelf && reachesRim (g, area, kSelfOutlineInset + kSelfOutlineWidth + 1.0f, kLaneRadius + 1.0f))
    {
        // Example: at full alpha and opacity, this gives 0.55 + 0.25 = 0.8, capped at 1.
        g.setColour (theme::channelLight.withAlpha (
            juce::jmin (1.0f, kSelfOutlineAlpha * alpha + kSelfOutlineOpacity * opacity)));
        g.drawRoundedRectangle (area.reduced (kSelfOutlineInset), kLaneRadius, kSelfOutlineWidth);
    }

    if (lane.colour != 0)
    {
        g.setColour (juce::Colour (lane.colour).withMultipliedAlpha (kColourBarAlpha * alpha));
        g.fillRoundedRectangle (area.withHeight (kColourBarHeight).reduced (kColourBarInset, 0.0f),
                                kColourBarRadius);
    }
}

void LaneRack::paintColumnName (juce::Graphics& g, const Lane& lane, juce::Rectangle<float> area,
                                float alpha) const
{
    juce::Graphics::ScopedSaveState state (g);
    const auto w = area.getWidth(), h = area.getHeight();
    const auto centre = area.getCentre();
    // A quarter turn anticlockwise about the centre makes the text read upwards.
    g.addTransform (
        juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
    // In the turned frame the box is the column's height less 30 px at each end, by its width.
    // Example: a 26×200 column gets a 140×26 box.
    const auto box =
        juce::Rectangle<float> (juce::jmax (0.0f, h - 2.0f * kColumnNameMargin), w).withCentre (centre);
    g.setFont (fonts.columnName);
    g.setColour (juce::Colours::black.withAlpha (kColumnShadowAlpha * alpha));
    // The shadow is offset one pixel in the turned frame.
    g.drawText (lane.shownName, box.translated (-1.0f, 1.0f), juce::Justification::centred, true);
    g.setColour ((lane.isSelf ? glass::textHi : glass::textMid).withMultipliedAlpha (alpha));
    g.drawText (lane.shownName, box, juce::Justification::centred, true);
}

bool LaneRack::paintsOnWholePixels (juce::Graphics& g) const
{
    if (!juce::approximatelyEqual (glass::physicalPixelScale (g), 1.0f))
        return false;

    // A transform on the rack or any ancestor also rules out whole-pixel copies.
    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (c->isTransformed())
            return false;

    return true;
}

void LaneRack::paintScrollBar (juce::Graphics& g) const
{
    const auto maxScroll = getMaxScroll();
    if (maxScroll <= 0.0f)
        return;

    const auto layout = geometry();
    const auto content = layout.content();
    // The total is the whole length of the lanes. Example: 200 available plus 184 of scroll is
    // 384, so the thumb is 52 % of the track, and a scroll of 92 puts it 24 % along.
    const auto total = layout.available() + maxScroll;
    const auto visibleShare = layout.available() / total;
    const auto scrolledShare = juce::jlimit (0.0f, maxScroll, scroll) / total;

    // The bar sits in the inset, 3.5 px beyond the content: right of the rows or below the
    // columns.
    const auto track = isTracks()
                           ? juce::Rectangle<float> (content.getRight() + kScrollBarGap, content.getY(),
                                                     kScrollBarThickness, content.getHeight())
                           : juce::Rectangle<float> (content.getX(), content.getBottom() + kScrollBarGap,
                                                     content.getWidth(), kScrollBarThickness);
    g.setColour (glass::lineSoft.withMultipliedAlpha (opacity));
    g.fillRoundedRectangle (track, kScrollBarRadius);

    const auto thumb = isTracks() ? track.withY (track.getY() + scrolledShare * track.getHeight())
                                        .withHeight (visibleShare * track.getHeight())
                                  : track.withX (track.getX() + scrolledShare * track.getWidth())
                                        .withWidth (visibleShare * track.getWidth());
    g.setColour (glass::textFaint.withMultipliedAlpha (opacity));
    g.fillRoundedRectangle (thumb, kScrollBarRadius);
}

void LaneRack::paintSoloLabel (juce::Graphics& g) const
{
    // The label stays hidden until the solo glow passes 0.02, and then fades with it.
    if (soloGlow <= kSoloGlowVisible)
        return;

    g.setFont (fonts.soloLabel);
    g.setColour (glass::textFaint.withAlpha (kSoloLabelAlpha * soloGlow * opacity));
    g.drawText (soloWord,
                juce::Rectangle<float> (kSoloLabelSide, kSoloLabelTop,
                                        (float) getWidth() - 2.0f * kSoloLabelSide, kSoloLabelHeight),
                juce::Justification::centredRight, false);
}
