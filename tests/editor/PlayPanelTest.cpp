// PLAY in the header: the panel of how notes play, in a real window, bound to its parameters
// like every other control; and a strip's velocity face with its range picture.
#include "ImageProbe.h"
#include "MessagePump.h"
#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "editor/window/OrrinthEditor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
constexpr float notch = 50.0f / 256.0f; // one wheel notch, as the platform reports it

float valueOf (OrrinthProcessor& p, const char* id) { return slottest::valueOf (p, id); }
} // namespace

TEST (PlayPanel, OpensFromTheHeaderAndEveryControlActsOnItsParameter)
{
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    auto& content = editor.getContent();
    EXPECT_FALSE (content.getPlayButton().getToggleState()) << "ONE-SHOT, no humanize, no gate";
    ASSERT_EQ (content.getPlayPanel(), nullptr);

    striptest::click (content.getPlayButton());
    pumpMessages (50);
    auto* panel = content.getPlayPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isShowing());

    // Toggles switch their parameters, and PLAY lights while any plays otherwise.
    const struct { juce::ToggleButton& toggle; const char* id; } toggles[] {
        { panel->getChromaticToggle(), "notemode" }, { panel->getHumanizeToggle(), "human" }, { panel->getGateToggle(), "gate" },
    };
    for (const auto& t : toggles)
    {
        SCOPED_TRACE (t.id);
        EXPECT_TRUE (t.toggle.getTooltip().isNotEmpty());
        striptest::click (t.toggle);
        EXPECT_EQ (valueOf (p, t.id), 1.0f);
        EXPECT_TRUE (content.getPlayButton().getToggleState());
        striptest::click (t.toggle);
        EXPECT_EQ (valueOf (p, t.id), 0.0f);
        EXPECT_FALSE (content.getPlayButton().getToggleState());
    }

    // Knobs step by the wheel in their own units and a double-click returns them to default.
    struct Case { int knob; const char* id; float afterNotch; const char* text; };
    for (const auto& c : { Case { PlayPanel::root, "root", 37.0f, "C#1" }, Case { PlayPanel::humanLevel, "hlevel", 1.1f, "1.1 dB" },
                           Case { PlayPanel::humanSeed, "hseed", 2.0f, "2" }, Case { PlayPanel::gateRelease, "gaterel", 31.0f, "31.0 ms" } })
    {
        SCOPED_TRACE (c.id);
        auto& knob = panel->getKnob (c.knob);
        EXPECT_TRUE (knob.getTooltip().isNotEmpty());
        EXPECT_TRUE (knob.getTitle().isNotEmpty());
        const auto centre = knob.getLocalBounds().getCentre();
        juce::MouseWheelDetails up {};
        up.deltaY = notch;
        knob.mouseWheelMove (striptest::mouseAt (knob, centre), up);
        EXPECT_NEAR (valueOf (p, c.id), c.afterNotch, 1e-4f);
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), c.text);
        knob.mouseDoubleClick (striptest::mouseAt (knob, centre));
        EXPECT_NEAR (valueOf (p, c.id), p.parameterTree().getParameter (c.id)->convertFrom0to1 (
                                            p.parameterTree().getParameter (c.id)->getDefaultValue()), 1e-4f);
    }

    // A click outside closes it; opened again, the window then closes with it open.
    auto* box = dynamic_cast<juce::CallOutBox*> (panel->getParentComponent());
    ASSERT_NE (box, nullptr);
    box->inputAttemptWhenModal();
    pumpMessagesUntil ([&] { return content.getPlayPanel() == nullptr; });
    EXPECT_EQ (content.getPlayPanel(), nullptr);
    striptest::click (content.getPlayButton());
    pumpMessages (50);
    EXPECT_NE (content.getPlayPanel(), nullptr);
}

// The velocity face pictures the range the layer plays over, and says when it never plays.
TEST (PlayPanel, TheVelocityFaceShowsItsRange)
{
    OrrinthProcessor p;
    striptest::RecordingStrip strip (p, 2);
    strip.setSize (254, 436);
    striptest::click (strip.getVelocityButton());
    ASSERT_FALSE (strip.getVelocityRangeArea().isEmpty());
    const auto picture = [&strip]
    {
        const auto image = strip.createComponentSnapshot (strip.getVelocityRangeArea());
        std::set<juce::uint32> colours;
        for (int y = 0; y < image.getHeight(); y += 2)
            for (int x = 0; x < image.getWidth(); x += 2)
                colours.insert (image.getPixelAt (x, y).getARGB());
        return colours.size();
    };
    const auto full = picture();
    p.setParamValue ("vlo2", 100.0f);
    p.setParamValue ("vhi2", 50.0f);
    EXPECT_NE (picture(), full) << "a range that never plays looks otherwise";
}

// A layer that never plays says so on every face: VEL lights in warning and its tip tells why,
// while a layer whose range is whole leaves VEL as it is.
TEST (PlayPanel, AStripWhoseLayerNeverPlaysLightsVelOnItsMixFace)
{
    OrrinthProcessor p;
    striptest::RecordingStrip strip (p, 2);
    strip.setSize (254, 436);
    strip.addToDesktop (0);
    strip.setVisible (true);
    ASSERT_EQ (strip.getFace(), strip::Face::mix);
    auto& vel = strip.getVelocityButton();
    const auto look = [&strip, &vel] { return strip.createComponentSnapshot (vel.getBounds()); };
    const auto plain = look();
    const auto plainTip = vel.getTooltip();

    p.setParamValue ("vlo2", 100.0f);
    p.setParamValue ("vhi2", 50.0f);
    pumpMessages (20);
    const auto never = look();
    int changed = 0;
    for (int y = 0; y < plain.getHeight(); ++y)
        for (int x = 0; x < plain.getWidth(); ++x)
            changed += plain.getPixelAt (x, y) != never.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, plain.getWidth() * plain.getHeight() / 2) << "VEL is lit";
    const auto shown = never.getPixelAt (4, never.getHeight() / 2);
    EXPECT_GT (shown.getRed(), shown.getGreen() + 20) << "in the warning colour";
    EXPECT_TRUE (vel.getTooltip().containsIgnoreCase ("never plays")) << vel.getTooltip();

    p.setParamValue ("vlo2", 1.0f);
    p.setParamValue ("vhi2", 127.0f);
    pumpMessages (20);
    EXPECT_TRUE (probe::sameImage (plain, look())) << "a whole range leaves VEL as it was";
    EXPECT_EQ (vel.getTooltip(), plainTip);
    strip.removeFromDesktop();
}
