// Where the two windows put everything: the rectangles at the default sizes,
// the narrow Channel plate at the smallest size, the Bus rack's share of the
// height as lanes join, and every size in between keeping its parts inside.

#include "ViewTestSupport.h"

#include "ui/BusLayout.h"
#include "ui/ChannelLayout.h"

using namespace tarn::test;
using tarn::BusLayout;
using tarn::ChannelLayout;
using R = juce::Rectangle<int>;

namespace
{
// An empty fixture that gives the layout tests their suite name and ConsoleFixture's helpers for
// adding processors and opening their views.
class Layout : public ConsoleFixture
{
};
} // namespace

// The default Channel size: the rack spans 540 - 2 * 14 = 512 px, and the knob row starts 14 px
// under the rack's bottom at 298 and ends 10 px above the window's bottom.
TEST_F (Layout, TheChannelWindowAt540x430)
{
    auto& p = add();
    auto& view = openChannel (p);

    EXPECT_BOUNDS (view.getModeSwitch(), 394, 7, 132, 24);
    EXPECT_BOUNDS (view.getGroupChip(), 300, 7, 86, 24);
    EXPECT_BOUNDS (view.getRack(), 14, 42, 512, 256);
    EXPECT_BOUNDS (view.getToneKnob(), 14, 312, 110, 108);
    EXPECT_BOUNDS (view.getCompKnob(), 124, 312, 110, 108);
    EXPECT_BOUNDS (view.getOutputKnob(), 416, 312, 110, 108);
    EXPECT_BOUNDS (view.getMuteButton(), 290, 370, 30, 26);
    EXPECT_BOUNDS (view.getSoloButton(), 330, 370, 30, 26);

    const auto& l = view.getLayout();
    // Comp ends at 234 and Output starts at 416; the plate sits 6 px inside each side, so 240 to
    // 410 gives 170.
    EXPECT_EQ (l.plate, R (240, 320, 170, 92)); // in the 182 px gap
    EXPECT_EQ (l.pill, R (250, 327, 64, 16));
    EXPECT_EQ (l.readout, R (320, 327, 80, 16));
    EXPECT_EQ (l.nameRow, R (250, 343, 150, 18));
    // The first well is centred in the Tone knob: (110 - 79) / 2 = 15.5, so x = 14 + 15.5, and it
    // sits 12 px below the knob's top.
    EXPECT_EQ (l.wells[0], juce::Rectangle<float> (29.5f, 324.0f, 79.0f, 79.0f));

    // The room dim covers the window but the rack.
    EXPECT_EQ (view.getVeil().getBounds(), view.getLocalBounds());
    EXPECT_EQ (view.getVeil().getHole(), view.getRack().getBounds());
    // Being the last child, the veil paints over every other part.
    EXPECT_EQ (view.getChildren().getLast(), &view.getVeil());
}

TEST_F (Layout, TheSmallestChannelWindowStacksThePlate)
{
    // forSize is static, so it needs no view or processor to compute a layout.
    const auto l = ChannelLayout::forSize (440, 350);

    EXPECT_EQ (l.modeSwitch, R (294, 7, 132, 24));
    EXPECT_EQ (l.groupChip, R (200, 7, 86, 24));
    EXPECT_EQ (l.rack, R (14, 42, 412, 176));
    EXPECT_EQ (l.tone, R (14, 232, 95, 108));
    EXPECT_EQ (l.comp, R (109, 232, 95, 108));
    EXPECT_EQ (l.output, R (331, 232, 95, 108));

    // A gap of 127 px: the pill centred on top, then name, readout and buttons.
    EXPECT_EQ (l.plate, R (210, 240, 115, 92));
    // Plate 210 to 325 has its centre at 267.5, and the 64 px pill at 235 to 299 centres at 267;
    // the rows below are inset 7 px, so 115 - 14 = 101.
    EXPECT_EQ (l.pill, R (235, 245, 64, 16));
    // The rows stack with no gaps: 245 + 16 = 261, + 16 = 277, + 18 = 295, + 32 = 327, which stays
    // inside the plate's bottom at 332.
    EXPECT_EQ (l.nameRow, R (217, 261, 101, 16));
    EXPECT_EQ (l.readout, R (217, 277, 101, 18));
    EXPECT_EQ (l.buttonRow, R (217, 295, 101, 32));
    EXPECT_EQ (l.mute, R (232, 298, 30, 26));
    EXPECT_EQ (l.solo, R (272, 298, 30, 26));
}

TEST_F (Layout, TheBusWindowAt940x700WithoutLanes)
{
    auto& p = add (Role::Bus);
    auto& view = openBus (p);
    ASSERT_TRUE (view.getRack().getLanes().empty());

    EXPECT_BOUNDS (view.getModeSwitch(), 792, 7, 132, 30);
    EXPECT_BOUNDS (view.getGroupChip(), 186, 7, 86, 30);
    EXPECT_BOUNDS (view.getAbButton(), 280, 7, 34, 30);
    EXPECT_BOUNDS (view.getCopyButton(), 318, 7, 52, 30);
    EXPECT_BOUNDS (view.getPresetsBox(), 378, 8, 190, 28);
    EXPECT_BOUNDS (view.getRack(), 16, 52, 908, 260);

    const auto& l = view.getLayout();
    // Cells step by 229, which is 219 plus a 10 px gap; cells 1 and 2 hold Phase and Level, while
    // the All-sat and Mix knobs sit 10 px inside cells 0 and 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (l.cells[(size_t) i], R (16 + 229 * i, 328, 219, 78)) << "cell " << i;
    EXPECT_BOUNDS (view.getPhaseCell(), 245, 328, 219, 78);
    EXPECT_BOUNDS (view.getLevelCell(), 474, 328, 219, 78);
    EXPECT_BOUNDS (view.getAllSatKnob(), 26, 348, 199, 52);
    EXPECT_BOUNDS (view.getMixKnob(), 713, 348, 199, 52);

    // The meter is its panel minus the 10 px at the top, and both end at 692, which is 700 - 8.
    EXPECT_BOUNDS (view.getMeter(), 768, 416, 156, 276);
    EXPECT_EQ (l.meterPanel, R (768, 406, 156, 286));
    EXPECT_EQ (l.eqHeader, R (16, 406, 714, 18));
    EXPECT_BOUNDS (view.getEqPower(), 737, 406, 18, 18);
    const auto& knobs = view.getKnobs();
    // Knobs 2 to 5 are the four EQ bands, 170 px wide with 12 px between them.
    for (int i = 0; i < 4; ++i)
        EXPECT_BOUNDS (*knobs[(size_t) i + 2], 28 + 182 * i, 431, 170, 104) << "band " << i;

    EXPECT_EQ (l.dynamicsRow, R (16, 550, 740, 142));
    EXPECT_BOUNDS (view.getPushKnob(), 28, 556, 179, 130);
    for (int i = 1; i < 4; ++i)
        EXPECT_BOUNDS (*knobs[(size_t) i + 6], 28 + 179 * i, 556, 179, 130) << "dynamics " << i;
    // Each power switch sits at its knob's right edge: 28 + 179 - 18 = 189, then 368 and 547
    // follow in 179 px steps.
    EXPECT_BOUNDS (view.getFloodSwitch(), 28, 556, 56, 17);
    EXPECT_BOUNDS (view.getPushPower(), 189, 556, 18, 18);
    EXPECT_BOUNDS (view.getWidthPower(), 368, 556, 18, 18);
    EXPECT_BOUNDS (view.getSpacePower(), 547, 556, 18, 18);
    // The glow is PUSH's bounds grown by 16 px on each side: 28 - 16 = 12 and 179 + 32 = 211.
    EXPECT_BOUNDS (view.getPushGlow(), 12, 540, 211, 162);

    // The meter's scale is the value that meterScaleFor gives for 940x700.
    EXPECT_FLOAT_EQ (view.getMeter().scale, 0.875f);
    EXPECT_EQ (view.getVeil().getHole(), view.getRack().getBounds());
}

namespace
{
// One bus size and lane count, with the rack height and module extra that forSize must produce for
// them.
struct LaneCase
{
    int width, height, lanes;
    int rackHeight, modulesExtra;
};

// gtest finds this by argument lookup, so failures name the case as "940x700 with 3 lanes" and not
// as raw bytes.
void PrintTo (const LaneCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height << " with " << c.lanes << " lanes";
}

class LaneShare : public ::testing::TestWithParam<LaneCase>
{
};
} // namespace

TEST_P (LaneShare, TheRackTakesTheHeightItsLanesNeed)
{
    const auto c = GetParam();
    const auto l = BusLayout::forSize (c.width, c.height, c.lanes);
    EXPECT_EQ (l.rack.getHeight(), c.rackHeight);
    EXPECT_EQ (l.modulesExtra, c.modulesExtra);
    // The EQ body gets the module extra minus the 18 px EQ header; for example, 940x700 with no
    // lanes gives 136 - 18 = 118.
    EXPECT_EQ (l.eqBody.getHeight(), c.modulesExtra - 18);
    // Whatever the lanes take, the dynamics row always ends 8 px above the window's bottom.
    EXPECT_EQ (l.dynamicsRow.getBottom(), c.height - 8);
}

// Without lanes the rack keeps max(a, 500) - 380 (a: the height under the top
// bar); lanes give the modules up to 66 px until they need the room back.
INSTANTIATE_TEST_SUITE_P (
    Cases, LaneShare,
    ::testing::Values (LaneCase{940, 700, 0, 260, 136}, LaneCase{940, 700, 1, 194, 162},
                       LaneCase{940, 700, 2, 194, 162}, LaneCase{940, 700, 3, 216, 158},
                       LaneCase{940, 700, 4, 260, 136}, LaneCase{940, 700, 32, 260, 136},
                       LaneCase{900, 660, 0, 220, 136}, LaneCase{900, 660, 3, 216, 138},
                       LaneCase{900, 660, 4, 220, 136}, LaneCase{1700, 1240, 0, 800, 136},
                       LaneCase{1700, 1240, 6, 734, 162}, LaneCase{1700, 1240, 13, 800, 136}));

// The comparison starts at one lane, since going from zero lanes to one shrinks the rack (260 to
// 194 at 700 px). After that, each added lane may only grow the rack and shrink the modules, never
// past the rack's height with no lanes.
TEST_F (Layout, LanesShrinkTheModulesOnlyOnceTheRackNeedsTheHeight)
{
    for (const auto height : {660, 700, 900, 1240})
    {
        const auto empty = BusLayout::forSize (940, height, 0);
        auto previous = BusLayout::forSize (940, height, 1);
        for (int lanes = 2; lanes <= 40; ++lanes)
        {
            const auto l = BusLayout::forSize (940, height, lanes);
            EXPECT_GE (l.rack.getHeight(), previous.rack.getHeight())
                << height << " px, " << lanes << " lanes";
            EXPECT_LE (l.modulesExtra, previous.modulesExtra) << height << " px, " << lanes << " lanes";
            EXPECT_LE (l.rack.getHeight(), empty.rack.getHeight());
            previous = l;
        }
        EXPECT_EQ (previous.rack, empty.rack)
            << "40 lanes take the rack's whole share at " << height << " px";
    }
}

// frames(1) lets the view see group changes and lay out again. Here the lane count goes 0, 1, 4
// and then 3, with heights matching the LaneShare cases for 940x700.
TEST_F (Layout, TheBusViewLaysOutAgainWhenLanesJoin)
{
    auto& bus = add (Role::Bus);
    auto& view = openBus (bus);
    EXPECT_EQ (view.getRack().getHeight(), 260);

    auto& channel = add();
    frames (1);
    EXPECT_EQ (view.getRack().getHeight(), 194);
    EXPECT_EQ (view.getLayout().modulesExtra, 162);

    for (int i = 0; i < 3; ++i)
        add();
    frames (1);
    EXPECT_EQ (view.getRack().getHeight(), 260);

    // Moving the first channel to group 3 leaves three lanes in the Bus rack, the 216 px case.
    channel.setGroup (3);
    frames (1);
    EXPECT_EQ (view.getRack().getLanes().size(), 3u);
    EXPECT_EQ (view.getRack().getHeight(), 216);
}

TEST_F (Layout, EverySizeKeepsEveryPartInsideItsWindow)
{
    auto& channel = add();
    auto& bus = add (Role::Bus);
    auto& channelView = openChannel (channel);
    auto& busView = openBus (bus);

    // Resizes the view and checks that each child lies inside its bounds, skipping the veil and
    // the PUSH glow.
    const auto check = [] (TarnView& view, int width, int height)
    {
        view.setSize (width, height);
        for (auto* child : view.getChildren())
        {
            // The veil covers everything; PUSH's glow spills past its row, 2 px below the window.
            if (child == &view.getVeil() || dynamic_cast<tarn::widgets::PushGlow*> (child) != nullptr)
                continue;
            EXPECT_TRUE (view.getLocalBounds().contains (child->getBounds()))
                << child->getName() << " " << child->getBounds().toString() << " in " << width << "x"
                << height;
        }
    };

    // The sweep covers six widths and six heights per window, from the smallest size to 900x720
    // for Channel and from 900x660 to 1700x1240 for Bus, so both ends of the range are included.
    for (int width = 440; width <= 900; width += 92)
        for (int height = 350; height <= 720; height += 74)
            check (channelView, width, height);

    for (int width = 900; width <= 1700; width += 160)
        for (int height = 660; height <= 1240; height += 116)
            check (busView, width, height);
}

TEST (MeterScale, FollowsTheWindowWithinItsLimits)
{
    EXPECT_FLOAT_EQ (BusLayout::meterScaleFor (940, 700), 0.875f);
    EXPECT_FLOAT_EQ (BusLayout::meterScaleFor (900, 660), 0.825f);
    EXPECT_FLOAT_EQ (BusLayout::meterScaleFor (1700, 1240), 1.15f);
    // A 200x200 window, far below any Bus size swept above, still gets 0.72, which is under the
    // 0.825 at 900x660.
    EXPECT_FLOAT_EQ (BusLayout::meterScaleFor (200, 200), 0.72f);
}
