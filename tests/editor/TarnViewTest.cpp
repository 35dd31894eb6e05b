// The common base of the views: the wake's stage values and backdrop level,
// its step per frame, room dim, and the two views as they stand today.

#include "EditorTestSupport.h"

#include "loomkit/glass/RevealEase.h"
#include "loomkit/Palette.h"
#include "ui/BusView.h"
#include "ui/ChannelView.h"
#include "ui/theme/Palette.h"

using loomkit::glass::revealEase;
using tarn::TarnView;

namespace
{
/** A view with one control on the first and one on the last of three stages. */
class StagedView final : public TarnView
{
public:
    StagedView()
    {
        addAndMakeVisible (top);
        addAndMakeVisible (bottom);
        addVeilOnTop();
        startWake (3);
    }

    void update (float dtMs) override { advanceWake (dtMs); }
    void applyWake() override
    {
        applyStage (top, stageValue (0));
        applyStage (bottom, stageValue (2));
    }
    void resized() override
    {
        layOutVeil ({10, 10, 20, 20});
        rebuildAtmosphere (tarn::theme::channelLight, {0.5f, 0.7f});
    }
    void paint (juce::Graphics& g) override { paintAtmosphere (g); }

    using TarnView::applyRoomDim;

    juce::Component top, bottom;
};

struct StageCase
{
    int state;
    float elapsed;
    int stage;
    float alpha;
};

void PrintTo (const StageCase& c, std::ostream* os)
{
    *os << "state " << c.state << ", " << c.elapsed << " ms, stage " << c.stage;
}

class WakeStages : public ::testing::TestWithParam<StageCase>
{
};
} // namespace

TEST_P (WakeStages, GiveEachStageItsEasedAlphaAndTheRestOfTheRiseAsOffset)
{
    const auto c = GetParam();
    StagedView view;
    view.wakeState = c.state;
    view.wakeElapsed = c.elapsed;

    const auto value = view.stageValue (c.stage);
    EXPECT_NEAR (value.alpha, c.alpha, 1e-6f);
    EXPECT_NEAR (value.offset, (1.0f - c.alpha) * 8.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P (
    Stages, WakeStages,
    ::testing::Values (StageCase{0, 0.0f, 0, 1.0f},   // awake: fully shown
                       StageCase{1, 500.0f, 2, 0.0f}, // pending: hidden and low, whatever the time
                       StageCase{2, 0.0f, 0, 0.0f}, StageCase{2, 140.0f, 0, revealEase (0.5f)},
                       StageCase{2, 40.0f, 1, 0.0f}, // each stage starts 40 ms after the one before
                       StageCase{2, 180.0f, 1, revealEase (0.5f)}, StageCase{2, 280.0f, 0, 1.0f},
                       StageCase{2, 280.0f, 2, revealEase (200.0f / 280.0f)},
                       StageCase{2, 220.0f, 5, revealEase (0.5f)}, // beyond the last stage: the last stage
                       StageCase{2, 360.0f, 2, 1.0f}));

TEST (WakeAtmosphere, FadesInOverTheLastSeventyPercentOfAtLeast520Ms)
{
    StagedView view;
    EXPECT_EQ (view.wakeLengthMs(), 520.0f); // 2 x 40 + 280 = 360 is shorter

    view.wakeState = TarnView::wakePending;
    EXPECT_EQ (view.wakeAtmosphereLevel(), 0.0f);
    view.wakeState = TarnView::wakeAwake;
    EXPECT_EQ (view.wakeAtmosphereLevel(), 1.0f);

    view.wakeState = TarnView::wakeRunning;
    for (const auto [elapsed, level] : {std::pair{0.0f, 0.0f}, std::pair{156.0f, 0.0f},
                                        std::pair{338.0f, revealEase (0.5f)}, std::pair{520.0f, 1.0f}})
    {
        view.wakeElapsed = elapsed;
        EXPECT_NEAR (view.wakeAtmosphereLevel(), level, 1e-6f) << elapsed;
    }

    // A slow wake stretches the backdrop's fade with it.
    view.wakeDuration = 600.0f;
    EXPECT_EQ (view.wakeLengthMs(), 680.0f);
}

TEST (WakeStep, StartsOnTheFirstShowingFrameRunsItsTimeAndLeavesEveryControlInPlace)
{
    StagedView view;
    ASSERT_EQ (view.wakeState, TarnView::wakePending);
    EXPECT_EQ (view.top.getAlpha(), 0.0f);
    EXPECT_EQ (view.bottom.getTransform(), juce::AffineTransform::translation (0.0f, 8.0f));

    view.stepWake (16.0f, true); // the first frame only starts it
    EXPECT_EQ (view.wakeState, TarnView::wakeRunning);
    EXPECT_EQ (view.wakeElapsed, 0.0f);

    // Component alpha is kept in 8 bits.
    constexpr auto alphaStep = 1.0f / 255.0f;
    view.stepWake (60.0f, true);
    EXPECT_NEAR (view.top.getAlpha(), revealEase (60.0f / 280.0f), alphaStep);
    EXPECT_EQ (view.bottom.getAlpha(), 0.0f); // its stage starts at 80 ms
    view.stepWake (-50.0f, true);             // time never runs backwards
    EXPECT_EQ (view.wakeElapsed, 60.0f);

    view.stepWake (80.0f, true);
    EXPECT_NEAR (view.top.getAlpha(), revealEase (0.5f), alphaStep);
    EXPECT_NEAR (view.bottom.getAlpha(), revealEase (60.0f / 280.0f), alphaStep);

    view.stepWake (379.0f, true);
    EXPECT_EQ (view.wakeState, TarnView::wakeRunning);
    view.stepWake (1.0f, true);
    EXPECT_EQ (view.wakeState, TarnView::wakeAwake);
    EXPECT_EQ (view.top.getAlpha(), 1.0f);
    EXPECT_TRUE (view.bottom.getTransform().isIdentity());
}

TEST (WakeStep, AHiddenViewComesBackFullyShown)
{
    StagedView view;
    view.stepWake (16.0f, true);
    view.stepWake (100.0f, true);

    view.update (16.0f); // never on screen in this test: not showing
    EXPECT_EQ (view.wakeState, TarnView::wakeAwake);
    EXPECT_EQ (view.bottom.getAlpha(), 1.0f);
    EXPECT_TRUE (view.bottom.getTransform().isIdentity());
}

TEST (TarnViewLayers, TheVeilLiesOverEveryControlAndLetsClicksThrough)
{
    StagedView view;
    view.setSize (120, 90);

    auto* veil = &view.getVeil();
    EXPECT_EQ (view.getChildren().getLast(), veil);
    EXPECT_EQ (veil->getBounds(), view.getLocalBounds());
    EXPECT_EQ (veil->getHole(), juce::Rectangle<int> (10, 10, 20, 20));
    bool selfClicks = true, childClicks = true;
    veil->getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);
}

TEST (TarnViewAtmosphere, ShowsTheBackdropAtTheWakesLevelFadedByRoomDim)
{
    StagedView view;
    view.setSize (120, 90);
    ASSERT_TRUE (view.getAtmosphere().getImage().isValid());
    EXPECT_EQ (view.getAtmosphere().getLight(), tarn::theme::channelLight);

    EXPECT_TRUE (uikit_test::isBlank (uikit_test::snapshot (view))); // pending: nothing yet

    view.wakeState = TarnView::wakeAwake;
    const auto lit = uikit_test::snapshot (view).getPixelAt (60, 60);
    EXPECT_GT (lit.getAlpha(), 0);

    // Full room dim: the veil darkens by 45 %, the backdrop shows at 30 %.
    view.applyRoomDim (1.0f);
    EXPECT_EQ (view.getLastDim(), 1.0f);
    EXPECT_EQ (view.getVeil().getAmount(), 1.0f);
    juce::Image backdropOnly (juce::Image::ARGB, 120, 90, true);
    {
        juce::Graphics g (backdropOnly);
        view.paint (g);
    }
    EXPECT_NEAR (backdropOnly.getPixelAt (60, 60).getAlpha(), 0.3f * lit.getAlpha(), 2.0f);

    // A change too small to see is ignored; recovery follows the glow down.
    view.applyRoomDim (0.998f);
    EXPECT_EQ (view.getLastDim(), 1.0f);
    view.applyRoomDim (0.0f);
    EXPECT_EQ (view.getVeil().getAmount(), 0.0f);
}

//==============================================================================
namespace
{
class Views : public tarn::test::EditorFixture
{
protected:
    /** A picture of a view at its mode's default size, after its wake. */
    template <typename View>
    static void expectNeverBlank (View& view, int width, int height)
    {
        view.setSize (width, height);
        EXPECT_EQ (view.wakeStages, 3);
        EXPECT_EQ (view.wakeState, TarnView::wakePending);
        EXPECT_EQ (view.getChildren().getLast(), &view.getVeil());

        const auto hidden = uikit_test::snapshot (view);
        EXPECT_EQ (hidden.getPixelAt (width / 2, height / 2), loomkit::glass::field);

        view.stepWake (16.0f, true);
        view.stepWake (600.0f, true);
        ASSERT_EQ (view.wakeState, TarnView::wakeAwake);
        const auto shown = uikit_test::snapshot (view);

        // The lit backdrop and the brand lockup in the top bar.
        EXPECT_NE (shown.getPixelAt (width / 2, height / 2), loomkit::glass::field);
        auto lockupPixels = 0;
        for (int y = 0; y < 38; ++y)
            for (int x = 14; x < 160; ++x)
                if (shown.getPixelAt (x, y).getBrightness() > 0.5f)
                    ++lockupPixels;
        EXPECT_GT (lockupPixels, 20);
    }
};
} // namespace

TEST_F (Views, TheChannelViewShowsItsOrangeBackdropAndTheLockup)
{
    ChannelView view (processor);
    expectNeverBlank (view, 540, 430);
    EXPECT_EQ (view.getAtmosphere().getLight(), tarn::theme::channelLight);
    EXPECT_EQ (view.getAtmosphere().getCentre(), juce::Point<float> (0.5f, 0.7f));
}

TEST_F (Views, TheBusViewShowsItsAmberBackdropAndTheLockupWithTheProductName)
{
    BusView view (processor);
    expectNeverBlank (view, 940, 700);
    EXPECT_EQ (view.getAtmosphere().getLight(), tarn::theme::busLight);
    EXPECT_EQ (view.getAtmosphere().getCentre(), juce::Point<float> (0.5f, 0.55f));
}
