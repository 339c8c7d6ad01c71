/*
 * Checks the look and feel in three ways: by reading back the fonts, colours and rectangles it
 * hands out, by painting single widgets off screen and probing pixels, and by opening a real menu
 * from a shown editor. Painted checks go through a helper that lends the look and feel to a
 * component for one paint over the window colour, so an unfilled area reads as that colour. The
 * knob's geometry is checked as plain numbers first, and the same geometry then tells the arc test
 * where to probe. Pixel checks allow a small channel distance, because blending and antialiasing
 * round the result.
 */
#include "ImageProbe.h"
#include "ShownEditor.h"
#include "StripTestSupport.h"
#include "editor/theme/Theme.h"
#include "editor/widgets/KnobGeometry.h"
#include "editor/widgets/OrrinthLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Paints a component through the look and feel onto the window colour.
juce::Image paintWith (OrrinthLookAndFeel& lf, juce::Component& c)
{
    // The loan lasts for this one paint, during which both colours and drawing come from lf unless
    // the component sets its own colour.
    c.setLookAndFeel (&lf);
    auto image = probe::paint (c.getWidth(), c.getHeight(), [&] (juce::Graphics& g) { c.paintEntireComponent (g, true); },
                               theme::window);
    // A look and feel must not be destroyed while a component still uses it, so the component lets
    // go of it here and the caller may destroy the two in either order.
    c.setLookAndFeel (nullptr);
    return image;
}

// Compares typeface objects by address, not by name, so it holds only when the font carries the
// very object the theme function returns. A second copy of the same face would count as different.
bool isFace (const juce::Font& f, const juce::Typeface::Ptr& face) { return f.getTypefacePtr().get() == face.get(); }
} // namespace

TEST (LookAndFeel, ColourTableIsSetUp)
{
    OrrinthLookAndFeel lf;
    using namespace juce;
    // A widget that sets no colour of its own falls back on this table. Translucent entries are
    // compared with their alpha, so the same hue at another opacity fails.
    const struct { int id; Colour colour; } cases[] {
        { ScrollBar::thumbColourId, theme::goldC.withAlpha (0.55f) },
        { TextEditor::backgroundColourId, theme::inset },
        { TextEditor::textColourId, theme::goldC },
        { TextEditor::highlightColourId, theme::goldC.withAlpha (0.30f) },
        { TextEditor::focusedOutlineColourId, theme::goldC.withAlpha (0.5f) },
        { CaretComponent::caretColourId, theme::goldC },
        { Label::textColourId, theme::paper },
        { PopupMenu::backgroundColourId, theme::ink90 },
        { PopupMenu::textColourId, theme::paper },
        { PopupMenu::headerTextColourId, theme::goldC },
        { PopupMenu::highlightedBackgroundColourId, theme::pink.withAlpha (0.22f) },
        { PopupMenu::highlightedTextColourId, theme::paper },
        { Slider::rotarySliderFillColourId, theme::accent },
        { Slider::textBoxTextColourId, theme::paper },
        { Slider::textBoxOutlineColourId, Colours::transparentBlack },
        { Slider::textBoxBackgroundColourId, Colours::transparentBlack },
        { TextButton::textColourOffId, theme::paper },
        { TextButton::textColourOnId, theme::ink95 },
        { ToggleButton::tickColourId, theme::pink },
        { ComboBox::textColourId, theme::paper },
    };
    // The id is printed in hex, the form in which JUCE's headers define colour ids, so a failed
    // row can be searched for there.
    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id), c.colour) << std::hex << c.id;
}

// JUCE's stock look ties the caption's size to the button's height, which would make it tiny on a
// 10 px button. Here the height passed in must make no difference, from 10 up to 60.
TEST (LookAndFeel, ButtonCaptionIsOneLegibleSizeAtEveryHeight)
{
    OrrinthLookAndFeel lf;
    juce::TextButton button;
    for (const auto height : { 10, 16, 24, 60 })
    {
        const auto f = lf.getTextButtonFont (button, height);
        EXPECT_FLOAT_EQ (f.getHeight(), theme::typesize::button) << height;
        // Extra kerning is a fraction of the font's height, so a fixed size also means fixed
        // letter spacing.
        EXPECT_FLOAT_EQ (f.getExtraKerningFactor(), 0.14f);
        EXPECT_TRUE (isFace (f, theme::tfMonoSemi()));
    }
}

TEST (LookAndFeel, MenuAndComboFontsAreTheBoldMono)
{
    OrrinthLookAndFeel lf;
    juce::ComboBox box;
    const auto menu = lf.getPopupMenuFont();
    EXPECT_TRUE (isFace (menu, theme::tfMonoSemi()));
    EXPECT_FLOAT_EQ (menu.getHeight(), theme::typesize::popupMenu);
    const auto combo = lf.getComboBoxFont (box);
    EXPECT_TRUE (isFace (combo, theme::tfMonoSemi()));
    EXPECT_FLOAT_EQ (combo.getHeight(), theme::typesize::comboBox);
    EXPECT_FLOAT_EQ (combo.getExtraKerningFactor(), 0.08f);
}

TEST (LookAndFeel, LabelFontFollowsTheLabelsOwnStyle)
{
    OrrinthLookAndFeel lf;
    // An italic style, bold or not, selects the serif face and is enlarged by 1.12: 12 becomes
    // 13.44 and 11 becomes 12.32. Upright fonts become the semi-bold mono; 9.5 and 10 keep their
    // height, while 16 comes down to 13. Kerning set on the label carries over, as the two rows
    // with 0.16 show.
    const struct { const char* what; juce::Font own; bool serif; float height; float kerning; } cases[] {
        { "italic 12", juce::Font (12.0f, juce::Font::italic), true, 13.44f, 0.0f },
        { "plain 16", juce::Font (16.0f), false, 13.0f, 0.0f },
        { "plain 10, kerned", juce::Font (10.0f).withExtraKerningFactor (0.16f), false, 10.0f, 0.16f },
        { "mono 9.5, kerned", theme::mono (9.5f).withExtraKerningFactor (0.16f), false, 9.5f, 0.16f },
        { "bold italic 11", juce::Font (11.0f, juce::Font::bold | juce::Font::italic), true, 12.32f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Label label;
        label.setFont (c.own);
        const auto f = lf.getLabelFont (label);
        EXPECT_TRUE (isFace (f, c.serif ? theme::tfSerifItalic() : theme::tfMonoSemi()));
        EXPECT_NEAR (f.getHeight(), c.height, 1e-4f);
        EXPECT_FLOAT_EQ (f.getExtraKerningFactor(), c.kerning);
    }
}

TEST (LookAndFeel, SliderValueBoxAndComboTextAreSetUp)
{
    OrrinthLookAndFeel lf;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    // The function returns a new label that belongs to the caller, normally the slider, so the
    // test has to delete it itself.
    std::unique_ptr<juce::Label> box (lf.createSliderTextBox (slider));
    EXPECT_TRUE (isFace (box->getFont(), theme::tfMono()));
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), theme::typesize::valueBox);
    EXPECT_EQ (box->findColour (juce::Label::textColourId), theme::paper);
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), theme::ink95);
    EXPECT_EQ (box->findColour (juce::Label::outlineColourId), theme::ink20.withAlpha (0.75f));
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);

    juce::ComboBox combo;
    combo.setSize (160, 24);
    juce::Label text;
    // One call both places the label and gives it its font, so the two are checked together. In a
    // 160 x 24 box the text starts 8 px in and ends 14 px short of the right edge, 160 - 8 - 14 =
    // 138 wide, with 1 px free above and below.
    lf.positionComboBoxText (combo, text);
    EXPECT_EQ (text.getBounds(), juce::Rectangle<int> (8, 1, 138, 22));
    EXPECT_TRUE (isFace (text.getFont(), theme::tfMonoSemi()));
    EXPECT_FLOAT_EQ (text.getFont().getHeight(), theme::typesize::comboBox);
}

TEST (LookAndFeel, OnlyExactGoldFillsAButton)
{
    OrrinthLookAndFeel lf;
    // A disabled button is expected at 0.4 of its opacity, so the colours to compare with are
    // blended over the window colour here, as the paint will blend them.
    const auto fadedInk80 = theme::window.overlaidWith (theme::ink80.withMultipliedAlpha (0.4f));
    const auto fadedGold = theme::window.overlaidWith (theme::accent.withMultipliedAlpha (0.4f));
    // The button colour acts as a switch rather than as the fill. Opaque goldC or accent gives the
    // accent fill, and even 0.99 alpha turns it off, leaving the window colour at the centre.
    // Toggling wins over the button's colour: green and gold both turn pink. Hovering brightens a
    // filled button by 0.08 but gives a plain one ink80; pressing leaves gold as it is.
    const struct { const char* what; juce::Colour colour; bool toggled, enabled; juce::Button::ButtonState state; juce::Colour fill; } cases[] {
        { "goldC", theme::goldC, false, true, juce::Button::buttonNormal, theme::accent },
        { "accent", theme::accent, false, true, juce::Button::buttonNormal, theme::accent },
        { "gold at 0.99", theme::goldC.withAlpha (0.99f), false, true, juce::Button::buttonNormal, theme::window },
        { "tool style", theme::gold.withAlpha (0.12f), false, true, juce::Button::buttonNormal, theme::window },
        { "pink", theme::pink, false, true, juce::Button::buttonNormal, theme::window },
        { "plain hovered", theme::pink, false, true, juce::Button::buttonOver, theme::ink80 },
        { "plain pressed", theme::pink, false, true, juce::Button::buttonDown, theme::ink80 },
        { "gold pressed", theme::goldC, false, true, juce::Button::buttonDown, theme::accent },
        { "gold hovered", theme::goldC, false, true, juce::Button::buttonOver, theme::accent.brighter (0.08f) },
        { "toggled, any colour", juce::Colours::green, true, true, juce::Button::buttonNormal, theme::pink },
        { "toggled hovered", theme::goldC, true, true, juce::Button::buttonOver, theme::pink.brighter (0.08f) },
        { "disabled gold", theme::goldC, false, false, juce::Button::buttonNormal, fadedGold },
        { "disabled hovered", theme::pink, false, false, juce::Button::buttonOver, fadedInk80 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::TextButton button; // no caption, so the centre shows the fill
        button.setSize (80, 24);
        // TextButton passes on one of these two colours depending on its toggle state, so both are
        // set and each case's colour arrives either way.
        button.setColour (juce::TextButton::buttonColourId, c.colour);
        button.setColour (juce::TextButton::buttonOnColourId, c.colour);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        // The state goes last: disabling a button makes JUCE work its state out afresh as normal,
        // which would wipe out the hover of the last case.
        button.setState (c.state);
        const auto image = paintWith (lf, button);
        EXPECT_LE (probe::channelDistance (image.getPixelAt (40, 12), c.fill), 2);
    }
}

TEST (LookAndFeel, ButtonCaptionIsUpperCaseInTheToggleColour)
{
    OrrinthLookAndFeel lf;
    // Finds the caption's colour without knowing where its strokes fall, by scanning the middle of
    // the button, x 20 to 59 and y 6 to 17, well inside its edges.
    const auto inkOfCaption = [&] (bool toggled)
    {
        juce::TextButton button ("cook");
        button.setSize (80, 24);
        button.setToggleState (toggled, juce::dontSendNotification);
        const auto image = paintWith (lf, button);
        // The caption's darkest or brightest pixel, whichever stands out from the fill.
        const auto fill = image.getPixelAt (4, 4);
        // The search starts from the fill itself, so a caption that is not drawn returns the fill
        // and not a chance colour.
        juce::Colour most = fill;
        for (int y = 6; y < 18; ++y)
            for (int x = 20; x < 60; ++x)
                if (probe::channelDistance (image.getPixelAt (x, y), fill) > probe::channelDistance (most, fill))
                    most = image.getPixelAt (x, y);
        return most;
    };
    // The tolerance is 8 rather than 2 because thin antialiased strokes may have no pixel that is
    // wholly covered.
    EXPECT_LE (probe::channelDistance (inkOfCaption (true), theme::ink95), 8);  // textColourOnId
    EXPECT_LE (probe::channelDistance (inkOfCaption (false), theme::paper), 8); // textColourOffId
}

TEST (LookAndFeel, KnobGeometryScalesWithAStrokeFloorOf3)
{
    // JUCE measures rotary angles clockwise from twelve o'clock. This sweep runs from 216 degrees,
    // at the lower left, over the top to 504, which is 144 at the lower right.
    const auto start = juce::MathConstants<float>::pi * 1.2f, end = juce::MathConstants<float>::pi * 2.8f;
    // The diameter is the shorter side less a 2 px margin at both ends, so 120 x 80 gives 80 - 4 =
    // 76. The stroke is 0.065 of the diameter, 0.065 x 96 = 6.24, until the floor of 3 takes over.
    const struct { juce::Rectangle<float> area; float d, stroke; } cases[] {
        { { 0, 0, 100, 100 }, 96.0f, 6.24f },
        { { 10, 20, 120, 80 }, 76.0f, 4.94f },
        { { 0, 0, 40, 40 }, 36.0f, 3.0f },  // 0.065 x 36 = 2.34: floored
        { { 0, 0, 3, 3 }, 0.0f, 3.0f },     // smaller than the margin: sizes stop at 0
    };
    for (const auto& c : cases)
    {
        const auto k = knobGeometry (c.area, 0.5f, start, end);
        EXPECT_FLOAT_EQ (k.diameter, c.d);
        EXPECT_NEAR (k.strokeWidth, c.stroke, 1e-4f);
        EXPECT_FLOAT_EQ (k.arcRadius, c.d / 2.0f - 2.0f);
        EXPECT_FLOAT_EQ (k.domeRadius, 0.72f * c.d / 2.0f);
        // The circle sits in the middle of the area even when that is not square: the 120 x 80
        // area at (10, 20) centres it on (70, 60).
        EXPECT_EQ (k.centre, c.area.reduced (2.0f).getCentre());
    }
}

// The pointer lies on a ray from the centre, from 0.15 to 0.88 of the dome's radius. For a 100 px
// knob that radius is 0.72 x 48 = 34.56, so the pointer runs from about 5.2 to 30.4 px out. At
// position 0 it ends near (32.1, 74.6), at the lower left.
TEST (LookAndFeel, KnobPointerRunsAlongTheValueAngle)
{
    const auto start = juce::MathConstants<float>::pi * 1.2f, end = juce::MathConstants<float>::pi * 2.8f;
    for (const auto pos : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        const auto k = knobGeometry ({ 0, 0, 100, 100 }, pos, start, end);
        const auto a = start + pos * (end - start);
        EXPECT_FLOAT_EQ (k.valueAngle, a);
        const auto kr = 0.72f * 48.0f;
        // With angles clockwise from the top and y growing downwards, x takes plus the sine and y
        // minus the cosine. Swapping them or changing a sign would turn or mirror the knob.
        EXPECT_NEAR (k.pointer.getStartX(), 50.0f + std::sin (a) * 0.15f * kr, 1e-4f);
        EXPECT_NEAR (k.pointer.getStartY(), 50.0f - std::cos (a) * 0.15f * kr, 1e-4f);
        EXPECT_NEAR (k.pointer.getEndX(), 50.0f + std::sin (a) * 0.88f * kr, 1e-4f);
        EXPECT_NEAR (k.pointer.getEndY(), 50.0f - std::cos (a) * 0.88f * kr, 1e-4f);
    }
    // At the middle of the framework's default sweep the pointer stands straight up.
    const auto mid = knobGeometry ({ 0, 0, 100, 100 }, 0.5f, start, end);
    EXPECT_NEAR (mid.pointer.getEndX(), 50.0f, 1e-4f);
    EXPECT_LT (mid.pointer.getEndY(), 50.0f);
}

TEST (LookAndFeel, KnobValueArcIsEmptyAtZeroAndCoversTheTrackAtOne)
{
    OrrinthLookAndFeel lf;
    // Paints a knob at the given position and returns the pixel on the arc's centre line at the
    // given angle, so a caller can ask whether that spot shows value or track.
    const auto fillAt = [&] (float pos, float angle)
    {
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setColour (juce::Slider::rotarySliderFillColourId, theme::pink);
        // Only the centre and the arc radius are read from this geometry, here (50, 50) and 96 / 2
        // - 2 = 46, so the angles 0 and 1 are mere fillers. The real sweep goes to the drawing
        // call below.
        const auto k = knobGeometry ({ 0, 0, 100, 100 }, pos, 0, 1);
        auto image = probe::paint (100, 100, [&] (juce::Graphics& g)
                                   { lf.drawRotarySlider (g, 0, 0, 100, 100, pos, 1.2f * juce::MathConstants<float>::pi,
                                                          2.8f * juce::MathConstants<float>::pi, slider); },
                                   theme::window);
        const auto x = k.centre.x + std::sin (angle) * k.arcRadius, y = k.centre.y - std::cos (angle) * k.arcRadius;
        return image.getPixelAt ((int) x, (int) y);
    };
    const auto start = 1.2f * juce::MathConstants<float>::pi, end = 2.8f * juce::MathConstants<float>::pi;
    // At a radius of 46, 0.02 radians is about 0.9 px, so the end probes sit just inside the
    // sweep. The middle is 2 pi, the top of the knob.
    const auto justAfterStart = start + 0.02f, justBeforeEnd = end - 0.02f, middle = 0.5f * (start + end);

    EXPECT_LE (probe::channelDistance (fillAt (0.0f, justAfterStart), theme::ink70), 2); // only the track
    EXPECT_LE (probe::channelDistance (fillAt (0.0f, middle), theme::ink70), 2);
    EXPECT_LE (probe::channelDistance (fillAt (1.0f, justAfterStart), theme::pink), 2);
    EXPECT_LE (probe::channelDistance (fillAt (1.0f, middle), theme::pink), 2);
    EXPECT_LE (probe::channelDistance (fillAt (1.0f, justBeforeEnd), theme::pink), 2);
    // At half value the arc has to stop before the end; an arc that jumped to full for any value
    // above zero would pass the other checks.
    EXPECT_LE (probe::channelDistance (fillAt (0.5f, justBeforeEnd), theme::ink70), 2);
}

TEST (LookAndFeel, ToggleShowsAFilledDiamondInTheTickColourWhenOn)
{
    OrrinthLookAndFeel lf;
    for (const auto on : { true, false })
    {
        juce::ToggleButton toggle ("mute");
        toggle.setSize (100, 22);
        // Crimson differs from the pink in the look and feel's table, so the test passes only if
        // the diamond takes the toggle's own colour. When off, the centre must show the window
        // through it.
        toggle.setColour (juce::ToggleButton::tickColourId, theme::crimson);
        toggle.setToggleState (on, juce::dontSendNotification);
        const auto image = paintWith (lf, toggle);
        const auto centre = image.getPixelAt (6, 11); // the 9 px diamond spans x 2..11
        EXPECT_LE (probe::channelDistance (centre, on ? theme::crimson : theme::window), 2) << on;
    }
}

TEST (LookAndFeel, TooltipOpensAwayFromTheNearCornerAndStaysInsideTheParent)
{
    OrrinthLookAndFeel lf;
    const juce::String tip = "Lock: TRANSMUTE leaves this alone, and a new sample keeps this trim";
    const auto layout = lf.tooltipLayout (tip);
    // Text sizes are fractional and bounds are whole pixels, so the expected size rounds up;
    // rounding down could cut off the last pixel of the text.
    const auto tw = (int) std::ceil (layout.getWidth()), th = (int) std::ceil (layout.getHeight());
    EXPECT_LE (layout.getWidth(), 300.0f);
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);

    // Bottom right: above and to the left of the mouse, 12 px left and 6 px above it.
    const auto br = lf.getTooltipBounds (tip, { 1500, 900 }, screen);
    // The box is the text plus 22 px of width and 14 px of height. Its left edge is therefore 1500
    // - 12 - (tw + 22) = 1500 - tw - 34, and its top 900 - 6 - (th + 14) = 900 - th - 20.
    EXPECT_EQ (br, juce::Rectangle<int> (1500 - tw - 34, 900 - th - 20, tw + 22, th + 14));
    EXPECT_EQ (br.getRight(), 1500 - 12);
    EXPECT_EQ (br.getBottom(), 900 - 6);

    // Top left: below and to the right.
    EXPECT_EQ (lf.getTooltipBounds (tip, { 100, 100 }, screen), juce::Rectangle<int> (118, 106, tw + 22, th + 14));

    // Right in the corners, and with the parent elsewhere on a larger desktop, it stays inside.
    const juce::Rectangle<int> parents[] { screen, { 1920, 200, 1280, 800 }, { 0, 0, 120, 40 } };
    // The second parent starts at (1920, 200), so keeping inside has to respect the parent's own
    // origin and not zero. The third is just 120 x 40, where the box may have to shrink. Right and
    // bottom edges are exclusive, so the corners step 1 px back to lie inside the parent.
    for (const auto& parent : parents)
        for (const auto& mouse : { parent.getTopLeft(), parent.getBottomRight() - juce::Point<int> (1, 1),
                                   parent.getTopRight() - juce::Point<int> (1, 0), parent.getBottomLeft() - juce::Point<int> (0, 1) })
        {
            const auto r = lf.getTooltipBounds (tip, mouse, parent);
            EXPECT_TRUE (parent.contains (r)) << parent.toString() << " at " << mouse.toString() << ": " << r.toString();
            // Containment alone could be met by shrinking the box to nothing, so it must also keep
            // some area.
            EXPECT_FALSE (r.isEmpty());
        }

    // Five pixels from the corner, pushing a box back inside from the lower right would put it
    // under the mouse. It has to flip to the other side instead.
    const auto nearCorner = lf.getTooltipBounds (tip, { 1915, 1075 }, screen);
    EXPECT_LT (nearCorner.getRight(), 1915); // still left of and above the mouse
    EXPECT_LT (nearCorner.getBottom(), 1075);
}

TEST (LookAndFeel, TooltipTextIsTheMono)
{
    OrrinthLookAndFeel lf;
    const auto layout = lf.tooltipLayout ("Shaping: attack, decay, pitch drop, trim, reverse, gain");
    // Stops the test if the layout is empty, since the next line takes the first run of the first
    // line.
    ASSERT_GT (layout.getNumLines(), 0);
    const auto& run = *layout.getLine (0).runs.getFirst();
    EXPECT_TRUE (isFace (run.font, theme::tfMono()));
    EXPECT_FLOAT_EQ (run.font.getHeight(), theme::typesize::tooltip);
    EXPECT_EQ (run.colour, theme::paper);
}

// A waveform box's menu (a right click) is drawn by the window's own look: its ground is the
// panel ink, not the framework's grey.
TEST (LookAndFeel, TheWaveBoxMenuIsInTheHouseLook)
{
    // The processor is declared before the shown editor, so it is destroyed after it and the
    // editor never outlives what it displays.
    OrrinthProcessor p;
    ShownEditor shown (p);
    auto& strip = *shown.content.getCauldronPage().getStrip (0);
    striptest::click (strip, strip.getWaveArea().getCentre(), juce::ModifierKeys::rightButtonModifier);

    // The framework names its menu windows.
    auto& desktop = juce::Desktop::getInstance();
    juce::Component* menu = nullptr;
    // The menu is a desktop window of its own, not a child of the editor, so it is looked for
    // among the desktop's components. The search runs from the last one back, towards which JUCE
    // keeps the frontmost windows, and stops at the first match.
    for (int i = desktop.getNumComponents(); --i >= 0 && menu == nullptr;)
        if (desktop.getComponent (i)->getName() == "menu")
            menu = desktop.getComponent (i);
    ASSERT_NE (menu, nullptr) << "a menu on screen";
    // A menu that was not given the window's look would fall back on JUCE's default one, and this
    // cast would give null.
    EXPECT_NE (dynamic_cast<OrrinthLookAndFeel*> (&menu->getLookAndFeel()), nullptr);
    const auto picture = menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f);
    EXPECT_LE (probe::channelDistance (picture.getPixelAt (3, picture.getHeight() / 2), theme::ink90), 8)
        << picture.getPixelAt (3, picture.getHeight() / 2).toDisplayString (true);
    juce::PopupMenu::dismissAllActiveMenus();
    // Closing a menu leaves work on the message queue; running it here lets it finish while the
    // editor and the processor still exist.
    pumpMessages (30);
}
