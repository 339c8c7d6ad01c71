/*
 * Builds single slot strips on a fresh processor, with no editor around them, and checks their
 * geometry, their face switching and the binding of their controls to parameters. The layout tests
 * size a strip, list its parts as named getters with expected rectangles, and let one helper
 * compare them all. The face test clicks its way through a chain of steps, each starting from the
 * face the last one left. The binding test moves each control and reads the processor's parameter
 * back at once.
 */
#include "StripTestSupport.h"
#include "editor/widgets/OrrinthLookAndFeel.h"

#include <gtest/gtest.h>

#include <functional>

// Where the strip puts its parts: a full-height strip, a squeezed one, and both faces. The
// numbers are those of a 254-pixel strip, the width of three strips sharing the shelf.

using striptest::RecordingStrip;

namespace
{
// A margin of 12 on either side leaves 230 pixels inside: three knobs of 76 or four of 57 to a
// row, and two halves of 115, the right one starting at x = 127.
constexpr int stripWidth = 254;

// Measured with the look-and-feel's own font instead of written as a number, so the expectation
// follows the font in use. A caption 38.4 pixels wide gives 38 + 22 = 60, which puts the polarity
// lock at 12 + 60 - 4 = 68.
int invertWidth()
{
    return juce::roundToInt (OrrinthLookAndFeel::toggleCaptionFont().getStringWidthFloat ("INVERT")) + 22;
}

// MUTE's share of the right half, as wide as its caption and diamond; SOLO takes the rest.
int muteWidth()
{
    // The cap is half of the right half, 57 after integer division. A caption of 40 would ask for
    // 62 and get 57, leaving SOLO 115 - 57 = 58 from x = 184.
    return juce::jmin (115 / 2, juce::roundToInt (OrrinthLookAndFeel::toggleCaptionFont().getStringWidthFloat ("MUTE")) + 22);
}

struct Part
{
    const char* what;
    // A getter rather than a rectangle, so the bounds are read only when expectParts runs, from
    // the strip handed to it.
    std::function<juce::Rectangle<int> (SlotComponent&)> bounds;
    juce::Rectangle<int> expected;
};

// The index is the row in strip::knobTable, shared by a knob and its caption.
juce::Rectangle<int> knob (SlotComponent& s, int i) { return s.getKnob (i).getBounds(); }
juce::Rectangle<int> caption (SlotComponent& s, int i) { return s.getCaption (i).getBounds(); }
// Dereferences at once, so the key must be one that has a lock; findLock gives null for others.
juce::Rectangle<int> lock (SlotComponent& s, const char* key) { return s.findLock (key)->getBounds(); }

void expectParts (SlotComponent& strip, const std::vector<Part>& parts)
{
    // EXPECT rather than ASSERT, so one run names every part that moved.
    for (const auto& p : parts)
        EXPECT_EQ (p.bounds (strip), p.expected) << p.what;
}
} // namespace

TEST (SlotStripLayout, A422PixelStripShowsEveryRowInFullOnTheMixFace)
{
    OrrinthProcessor proc;
    RecordingStrip strip (proc, 0);
    strip.setSize (stripWidth, 422);

    const auto inv = invertWidth();
    const auto mute = muteWidth();
    // Each caption starts 2 pixels above its knob's bottom edge (146 + 76 = 222, caption at 220),
    // and each lock ends 2 pixels inside its knob's right edge (73 + 13 = 86 of 88). The rows join
    // without gaps: 220 + 16 = 236, 296 + 15 = 311. The toggles end at 410, the bottom margin of
    // 12 above 422.
    expectParts (strip, {
        { "wave box", [] (auto& s) { return s.getWaveArea(); }, { 12, 54, 230, 88 } },
        { "clear box", [] (auto& s) { return s.getClearBox(); }, { 224, 56, 16, 16 } },
        { "EDIT", [] (auto& s) { return s.getEditButton().getBounds(); }, { 184, 13, 46, 16 } },
        { "MIX knob", [] (auto& s) { return knob (s, 0); }, { 12, 146, 76, 76 } },
        { "MIX caption", [] (auto& s) { return caption (s, 0); }, { 12, 220, 76, 16 } },
        { "mix lock", [] (auto& s) { return lock (s, "mix"); }, { 73, 146, 13, 13 } },
        { "TIME knob", [] (auto& s) { return knob (s, 2); }, { 164, 146, 76, 76 } },
        { "EQ LO knob", [] (auto& s) { return knob (s, 3); }, { 12, 236, 76, 62 } },
        { "EQ LO caption", [] (auto& s) { return caption (s, 3); }, { 12, 296, 76, 15 } },
        { "eqhi lock", [] (auto& s) { return lock (s, "eqhi"); }, { 225, 236, 13, 13 } },
        { "HP knob", [] (auto& s) { return knob (s, 6); }, { 12, 311, 57, 62 } },
        { "CLIP knob", [] (auto& s) { return knob (s, 9); }, { 183, 311, 57, 62 } },
        { "CLIP caption", [] (auto& s) { return caption (s, 9); }, { 183, 371, 57, 15 } },
        { "clip lock", [] (auto& s) { return lock (s, "clip"); }, { 225, 311, 13, 13 } },
        { "Invert", [] (auto& s) { return s.getInvertToggle().getBounds(); }, { 12, 388, inv, 22 } },
        { "pol lock", [] (auto& s) { return lock (s, "pol"); }, { 12 + inv - 4, 387, 13, 13 } },
        { "Mute", [] (auto& s) { return s.getMuteToggle().getBounds(); }, { 127, 388, mute, 22 } },
        { "Solo", [] (auto& s) { return s.getSoloToggle().getBounds(); }, { 127 + mute, 388, 115 - mute, 22 } },
    });
}

TEST (SlotStripLayout, TheShapingFaceKeepsTheToggleRowWhereTheMixFaceHasIt)
{
    OrrinthProcessor proc;
    RecordingStrip strip (proc, 0);
    strip.setSize (stripWidth, 422);
    const auto muteOnMixFace = strip.getMuteToggle().getBounds();
    // No resize follows, so switching the face must by itself leave the parts where they belong.
    strip.toggleFace();

    // The first row holds four knobs here, 57 wide instead of 76, yet both rows start at the mix
    // face's heights. Reverse fills the whole left half, where Invert is only as wide as its
    // caption needs.
    expectParts (strip, {
        { "ATTACK knob", [] (auto& s) { return knob (s, 10); }, { 12, 146, 57, 76 } },
        { "ATTACK caption", [] (auto& s) { return caption (s, 10); }, { 12, 220, 57, 16 } },
        { "atk lock", [] (auto& s) { return lock (s, "atk"); }, { 54, 146, 13, 13 } },
        { "D-TIME knob", [] (auto& s) { return knob (s, 13); }, { 183, 146, 57, 76 } },
        { "GAIN knob", [] (auto& s) { return knob (s, 14); }, { 12, 236, 76, 62 } },
        { "END knob", [] (auto& s) { return knob (s, 16); }, { 164, 236, 76, 62 } },
        { "end lock", [] (auto& s) { return lock (s, "end"); }, { 225, 236, 13, 13 } },
        { "Reverse", [] (auto& s) { return s.getReverseToggle().getBounds(); }, { 12, 388, 115, 22 } },
        { "Mute", [] (auto& s) { return s.getMuteToggle().getBounds(); }, muteOnMixFace },
    });
}

TEST (SlotStripLayout, A150PixelStripKeepsHeaderAndWaveBoxAndSqueezesTheRestToNothing)
{
    OrrinthProcessor proc;
    for (const auto shaping : { false, true })
    {
        SCOPED_TRACE (shaping ? "shaping face" : "mix face");
        RecordingStrip strip (proc, 1);
        if (shaping)
            strip.toggleFace();
        // Sized after the face is chosen, the reverse of the test above. The wave box gets what
        // the header and margin leave: 150 - 12 - 54 = 84 of its usual 88.
        strip.setSize (stripWidth, 150);

        EXPECT_EQ (strip.getWaveArea(), juce::Rectangle<int> (12, 54, 230, 84));
        EXPECT_EQ (strip.getEditButton().getBounds(), juce::Rectangle<int> (184, 13, 46, 16));
        for (int i = 0; i < strip::numKnobs; ++i)
        {
            // Knobs of the other faces are hidden and their bounds don't matter here.
            if (! strip.getKnob (i).isVisible())
                continue;
            EXPECT_EQ (strip.getKnob (i).getHeight(), 0) << strip::knobTable[(size_t) i].caption;
            EXPECT_EQ (strip.getCaption (i).getHeight(), 0) << strip::knobTable[(size_t) i].caption;
        }
        for (int i = 0; i < numLockableKeys; ++i)
        {
            if (strip.getLock (i).isVisible())
            {
                EXPECT_EQ (strip.getLock (i).getHeight(), 0) << strip.getLock (i).getKey();
            }
        }
        for (auto* toggle : { &strip.getInvertToggle(), &strip.getMuteToggle(), &strip.getReverseToggle(), &strip.getSoloToggle() })
        {
            if (toggle->isVisible())
            {
                EXPECT_EQ (toggle->getHeight(), 0) << toggle->getButtonText();
            }
        }
    }
}

TEST (SlotStripFaces, EditAndVelShowTheirFacesAndMixComesBack)
{
    OrrinthProcessor proc;
    RecordingStrip strip (proc, 2);
    strip.setSize (stripWidth, 436);

    using strip::Face;
    // Checks everything that depends on the face, including that the parts of the other faces are
    // hidden, so a step that leaves something behind fails.
    const auto expectFace = [&strip] (Face face)
    {
        EXPECT_EQ (strip.getFace(), face);
        EXPECT_EQ (strip.isShowingShaping(), face == Face::shaping);
        EXPECT_EQ (strip.getEditButton().getButtonText(), face == Face::mix ? "EDIT" : "MIX");
        EXPECT_EQ (strip.getVelocityButton().getToggleState(), face == Face::velocity);
        for (int i = 0; i < strip::numKnobs; ++i)
        {
            const auto shown = strip::knobTable[(size_t) i].face == face;
            EXPECT_EQ (strip.getKnob (i).isVisible(), shown) << strip::knobTable[(size_t) i].caption;
            EXPECT_EQ (strip.getCaption (i).isVisible(), shown);
            // Not every knob's key has a lock, hence the null check.
            if (const auto* lock = strip.findLock (strip::knobTable[(size_t) i].key))
            {
                EXPECT_EQ (lock->isVisible(), shown);
            }
        }
        EXPECT_EQ (strip.getInvertToggle().isVisible(), face == Face::mix);
        EXPECT_EQ (strip.findLock ("pol")->isVisible(), face == Face::mix);
        EXPECT_EQ (strip.getReverseToggle().isVisible(), face == Face::shaping);
        EXPECT_TRUE (strip.getMuteToggle().isVisible());
        EXPECT_EQ (strip.getVelocityRangeArea().isEmpty(), face != Face::velocity);
    };

    expectFace (Face::mix);
    // Order matters, as each step starts from the face before it. Together the eight cover both
    // buttons from all three faces: EDIT leads from mix to shaping and from either other face back
    // to mix; VEL leads to velocity, or from there to mix.
    const struct { juce::Button& button; Face after; } steps[] {
        { strip.getEditButton(), Face::shaping }, { strip.getEditButton(), Face::mix },
        { strip.getVelocityButton(), Face::velocity }, { strip.getEditButton(), Face::mix },
        { strip.getVelocityButton(), Face::velocity }, { strip.getVelocityButton(), Face::mix },
        { strip.getEditButton(), Face::shaping }, { strip.getVelocityButton(), Face::velocity },
    };
    for (const auto& step : steps)
    {
        // Built before the click, so the trace names the caption the button had when pressed.
        SCOPED_TRACE (step.button.getButtonText() + " to face " + juce::String ((int) step.after));
        striptest::click (step.button);
        expectFace (step.after);
    }
}

TEST (SlotStripControls, KnobsAndTogglesAreBoundToTheirOwnSlotsParameters)
{
    OrrinthProcessor proc;
    RecordingStrip strip (proc, 4);

    // Moving a knob moves exactly the parameter of its key in this slot.
    for (int i = 0; i < strip::numKnobs; ++i)
    {
        const auto& entry = strip::knobTable[(size_t) i];
        auto& knob = strip.getKnob (i);
        SCOPED_TRACE (entry.caption);
        EXPECT_EQ (strip.getCaption (i).getText(), entry.caption);
        EXPECT_EQ (knob.getTextBoxWidth(), entry.textBoxWidth);
        EXPECT_EQ (knob.getTextBoxHeight(), 14);
        EXPECT_TRUE (knob.isTextBoxEditable());
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);

        auto* param = proc.parameterTree().getParameter (juce::String (entry.key) + "4");
        ASSERT_NE (param, nullptr);
        // The synchronous notification lets the parameter change before the next line reads it.
        // Its value is normalised, so the ends are 1 and 0 whatever the knob's range. Testing both
        // ends matters: a parameter already resting at one would pass that check without being
        // bound.
        knob.setValue (knob.getMaximum(), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (param->getValue(), 1.0f);
        knob.setValue (knob.getMinimum(), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (param->getValue(), 0.0f);
    }

    const struct { juce::ToggleButton& toggle; const char* id; } toggles[] {
        { strip.getInvertToggle(), "pol4" }, { strip.getMuteToggle(), "mute4" }, { strip.getReverseToggle(), "rev4" },
    };
    for (const auto& t : toggles)
    {
        SCOPED_TRACE (t.id);
        t.toggle.setToggleState (true, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (proc.parameterTree().getParameter (t.id)->getValue(), 1.0f);
    }
    // MUTE's tick is the same crimson whatever the slot, while INVERT takes the colour of its own
    // slot, here index 4.
    EXPECT_EQ (strip.getMuteToggle().findColour (juce::ToggleButton::tickColourId), theme::crimson);
    EXPECT_EQ (strip.getInvertToggle().findColour (juce::ToggleButton::tickColourId),
               juce::Colour (slotSpecs[4].colour));
}
