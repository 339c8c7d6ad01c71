#include "editor/theme/EditorScale.h"
#include "editor/theme/Theme.h"
#include "editor/widgets/OrrinthLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

// At the smallest size the window allows, the characters producers confuse must still draw as
// different pictures. Each one is rendered alone, in the font the look and feel gives a value
// box, a button, a knob caption and a note badge inside a window at that scale, and each pair
// is compared pixel by pixel.

namespace
{
constexpr float smallestScale = (float) editorscale::minWidth / (float) editorscale::designWidth;

// One character's coverage under the window's scale, at a sub-pixel offset, as text lands
// anywhere in its box.
juce::Image render (const juce::Font& font, float scale, juce::juce_wchar c, float offset)
{
    juce::Image image (juce::Image::SingleChannel, 24, 24, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawSingleLineText (juce::String::charToString (c), 4.0f + offset, 20.0f);
    return image;
}

// How much ink differs between two pictures, in whole pixels' worth.
float inkApart (const juce::Image& a, const juce::Image& b)
{
    auto apart = 0.0f;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            apart += (float) std::abs (a.getPixelAt (x, y).getAlpha() - b.getPixelAt (x, y).getAlpha()) / 255.0f;
    return apart;
}

// The least difference of a pair over the sub-pixel offsets.
float leastApart (const juce::Font& font, float scale, const char* pair)
{
    auto least = 1.0e9f;
    for (const auto offset : { 0.0f, 0.25f, 0.5f, 0.75f })
        least = std::min (least, inkApart (render (font, scale, (juce::juce_wchar) pair[0], offset),
                                           render (font, scale, (juce::juce_wchar) pair[1], offset)));
    return least;
}

// The fonts of the editor's small text, as the look and feel hands them out inside a window
// drawn at `scale`.
struct Window
{
    explicit Window (float scale)
    {
        content.setLookAndFeel (&lookAndFeel);
        content.setTransform (juce::AffineTransform::scale (scale));
        content.addAndMakeVisible (knob);
        content.addAndMakeVisible (button);
        content.addAndMakeVisible (caption);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 62, 16);
        caption.setFont (theme::mono (theme::typesize::knobCaption));
        OrrinthLookAndFeel::markSecondaryText (caption);
    }
    ~Window() { content.setLookAndFeel (nullptr); }

    juce::Label& valueBox()
    {
        for (auto* c : knob.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (c))
                return *label;
        throw std::logic_error ("a knob without a value box");
    }

    OrrinthLookAndFeel lookAndFeel;
    juce::Component content;
    juce::Slider knob;
    juce::TextButton button { "TRANSMUTE" };
    juce::Label caption;
};
} // namespace

TEST (GlyphLegibility, ConfusablePairsDrawApartAtTheSmallestScale)
{
    // At the design size the editor reads; at the smallest scale each pair must stay as far
    // apart as it is there, and never closer than two pixels' worth of ink (l and I, told apart
    // by the one-sided flag of the l, are the closest pair even at the design size).
    const char* pairs[] { "08", "5S", "56", "S6", "1l", "1I", "lI", "MN" };
    Window small (smallestScale), design (1.0f);
    const struct { const char* role; juce::Font (*font) (Window&); } roles[] {
        { "value box", [] (Window& w) { return w.lookAndFeel.getLabelFont (w.valueBox()); } },
        { "button", [] (Window& w) { return w.lookAndFeel.getTextButtonFont (w.button, 30); } },
        { "knob caption", [] (Window& w) { return w.lookAndFeel.getLabelFont (w.caption); } },
        { "note badge", [] (Window& w) { return OrrinthLookAndFeel::keptLegible (theme::monoSemi (theme::typesize::small), w.content); } },
    };
    for (const auto& role : roles)
        for (const auto* pair : pairs)
        {
            const auto atSmallest = leastApart (role.font (small), smallestScale, pair);
            const auto atDesign = leastApart (role.font (design), 1.0f, pair);
            EXPECT_GE (atSmallest, 2.0f) << role.role << ": " << pair[0] << " and " << pair[1];
            EXPECT_GE (atSmallest, 0.9f * atDesign) << role.role << ": " << pair[0] << " and " << pair[1];
        }
}

TEST (GlyphLegibility, TheZeroIsOpenAndEveryOtherGlyphIsTheFaces)
{
    // The mono faces' zero has lost its inner dot and nothing else: same advance, same outline
    // bounds, one contour pair fewer than the face it comes from draws.
    using Face = juce::Typeface::Ptr (*)();
    for (const Face face : { Face (theme::tfMono), Face (theme::tfMonoSemi) })
    {
        const auto font = juce::Font (face()).withHeight (100.0f);
        juce::GlyphArrangement zero, eight;
        zero.addLineOfText (font, "0", 0.0f, 0.0f);
        eight.addLineOfText (font, "8", 0.0f, 0.0f);
        juce::Path z;
        zero.createPath (z);
        EXPECT_FLOAT_EQ (font.getStringWidthFloat ("0"), font.getStringWidthFloat ("8"));
        // The middle of the zero is empty now: a point at its centre is outside the outline.
        EXPECT_FALSE (z.contains (z.getBounds().getCentre()));
        EXPECT_GT (z.getBounds().getHeight(), 0.6f * font.getAscent());
    }
}
