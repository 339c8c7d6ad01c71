#include "ImageProbe.h"
#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "TestAudio.h"
#include "editor/theme/EditorScale.h"
#include "editor/theme/Theme.h"
#include "editor/widgets/KnobGeometry.h"
#include "editor/widgets/OrrinthLookAndFeel.h"
#include "editor/window/OrrinthEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>

// Whether a producer can read the window at 1x: every caption, button and value box keeps its
// text whole inside its bounds at the font it is drawn with, its capitals at least six pixels
// high; every value box has the same look however its strip came to be; and a knob that can go
// either side of zero shows no arc at zero.

namespace
{
// One piece of text as its widget draws it.
struct DrawnText
{
    juce::String where, text;
    juce::Font font;
    juce::Rectangle<float> area; // where the widget lays the text out
    juce::Justification justification;
    juce::Rectangle<float> bounds; // the widget's own
};

std::optional<DrawnText> drawnTextOf (juce::Component& c)
{
    auto& lf = c.getLookAndFeel();
    const auto bounds = c.getLocalBounds().toFloat();
    const auto* parent = c.getParentComponent();
    const auto where = juce::String (parent != nullptr ? typeid (*parent).name() : "") + " > " + typeid (c).name();

    if (auto* label = dynamic_cast<juce::Label*> (&c))
    {
        if (label->isBeingEdited() || label->getText().isEmpty())
            return std::nullopt;
        const auto area = lf.getLabelBorderSize (*label).subtractedFrom (label->getLocalBounds()).toFloat();
        return DrawnText { where + " '" + label->getText() + "'", label->getText(), lf.getLabelFont (*label), area,
                           label->getJustificationType(), bounds };
    }
    if (auto* toggle = dynamic_cast<juce::ToggleButton*> (&c))
        return DrawnText { where, toggle->getButtonText().toUpperCase(),
                           OrrinthLookAndFeel::toggleCaptionFont(), bounds.withTrimmedLeft (18.0f),
                           juce::Justification::centredLeft, bounds };
    if (auto* button = dynamic_cast<juce::TextButton*> (&c); button != nullptr && dynamic_cast<SignButton*> (&c) == nullptr)
        return DrawnText { where, button->getButtonText().toUpperCase(),
                           lf.getTextButtonFont (*button, button->getHeight()),
                           button->getLocalBounds().reduced (2).toFloat(), juce::Justification::centred, bounds };
    return std::nullopt;
}

void forEachShowing (juce::Component& root, const std::function<void (juce::Component&)>& visit)
{
    for (auto* child : root.getChildren())
        if (child->isVisible() && ! child->getBounds().isEmpty())
        {
            visit (*child);
            forEachShowing (*child, visit);
        }
}

// The height of a capital H's ink at a font, in pixels at 1x.
float capitalHeight (const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "H", 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, false).getHeight();
}

bool isMono (const juce::Font& f)
{
    const auto* face = f.getTypefacePtr().get();
    return face == theme::tfMono().get() || face == theme::tfMonoSemi().get();
}

void expectFits (const DrawnText& t)
{
    SCOPED_TRACE (t.where.toStdString());
    EXPECT_LE (t.font.getStringWidthFloat (t.text), t.area.getWidth() + 0.5f) << "squeezed or cut: " << t.text;

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (t.font, t.text, t.area.getX(), t.area.getY(), t.area.getWidth(), t.area.getHeight(),
                          t.justification, 1, 1.0f);
    const auto ink = glyphs.getBoundingBox (0, -1, false);
    EXPECT_TRUE (t.bounds.expanded (0.5f).contains (ink)) << t.text << " ink " << ink.toString() << " in " << t.bounds.toString();

    if (isMono (t.font))
    {
        EXPECT_GE (capitalHeight (t.font), 6.0f) << t.text;
    }
}

// Every knob in reach shows its widest texts: its ends, its default and a value in between.
void expectEveryTextFits (juce::Component& root)
{
    std::vector<juce::Slider*> knobs;
    forEachShowing (root, [&] (juce::Component& c)
    {
        if (auto* s = dynamic_cast<juce::Slider*> (&c))
            knobs.push_back (s);
    });

    for (const auto proportion : { 0.0, 0.013, 0.37, 0.5, 0.93, 1.0 })
    {
        for (auto* knob : knobs)
            knob->setValue (knob->proportionOfLengthToValue (proportion), juce::sendNotificationSync);
        forEachShowing (root, [] (juce::Component& c)
        {
            if (const auto text = drawnTextOf (c))
                expectFits (*text);
        });
    }
}

// The height of a letter's outline at a font, in pixels at 1x (the arrangement's own bounds
// are the whole line's, ascent to descent).
float inkHeight (const juce::Font& font, const char* letter)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, letter, 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    return outline.getBounds().getHeight();
}

double luminance (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v)
    {
        const auto x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}

// The contrast of painted text against its ground, from the pixels of its area: the ground is
// the area's median, the text its brightest pixel.
double paintedContrast (const juce::Image& image, juce::Rectangle<int> area)
{
    std::vector<double> levels;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            levels.push_back (luminance (image.getPixelAt (x, y)));
    if (levels.empty())
        return 0.0;
    std::sort (levels.begin(), levels.end());
    return (levels.back() + 0.05) / (levels[levels.size() / 2] + 0.05);
}

juce::Label* valueBoxOf (juce::Slider& knob)
{
    for (auto* child : knob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}
} // namespace

TEST (EditorReadability, EveryCaptionButtonAndValueBoxFitsItsBoundsAt1x)
{
    OrrinthProcessor proc;
    OrrinthEditor editor (proc);
    editor.setSize (820, 780);
    {
        SCOPED_TRACE ("window with three strips");
        expectEveryTextFits (editor.getContent());
    }
    {
        SCOPED_TRACE ("PLAY's panel");
        editor.getContent().openPlayPanel();
        ASSERT_NE (editor.getContent().getPlayPanel(), nullptr);
        expectEveryTextFits (*editor.getContent().getPlayPanel());
    }

    // From four strips on they keep their narrowest width and scroll.
    proc.setActiveSlots (numSlots);
    auto& page = editor.getContent().getCauldronPage();
    page.syncSlots();
    auto& strip = *page.getStrip (numSlots - 1);
    for (const auto face : { strip::Face::mix, strip::Face::shaping, strip::Face::velocity })
    {
        SCOPED_TRACE ("narrow strip, face " + juce::String ((int) face));
        strip.showFace (face);
        expectEveryTextFits (strip);
    }
}

// Secondary text: the strips' role lines, the sample names on the waveforms and the knobs'
// captions. At 1x and in the smallest window, its capitals stand 7 px high and the serif's lower
// case 6.5 px, as drawn on the display, and it reaches 4.5:1 against the ground painted under it.
TEST (EditorReadability, SecondaryTextIsLargeAndBrightEnoughInTheSmallestWindow)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
    ASSERT_TRUE (proc.slots().loadSample (0, slottest::writeKick (tmp.file ("deep 808.wav"), 0.3)));
    OrrinthEditor editor (proc);
    for (const auto& size : { juce::Point<int> (editorscale::designWidth, editorscale::designHeight),
                              juce::Point<int> (editorscale::minWidth, editorscale::minHeight) })
    {
        editor.setSize (size.x, size.y);
        const auto scale = juce::Component::getApproximateScaleFactorForComponent (&editor.getContent());
        SCOPED_TRACE ("window at " + juce::String (scale));
        auto& strip = *editor.getContent().getCauldronPage().getStrip (0);
        const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);

        const auto serif = SlotComponent::roleLineFont (strip);
        EXPECT_GE (inkHeight (serif, "x") * scale, 6.5f - 0.05f) << "role line and sample name";
        auto& caption = strip.getCaption (0);
        EXPECT_GE (inkHeight (caption.getLookAndFeel().getLabelFont (caption), "H") * scale, 7.0f - 0.05f) << "knob caption";

        // Where each is painted, in the window's pixels.
        const auto wave = strip.getWaveArea();
        const struct { const char* what; juce::Rectangle<int> area; } texts[] {
            { "role line", { 14, 38, 90, 13 } },
            { "sample name", { wave.getCentreX() - 30, wave.getBottom() - 14, 60, 12 } },
            { "knob caption", caption.getBounds().withSizeKeepingCentre (30, caption.getHeight()) },
        };
        for (const auto& t : texts)
        {
            const auto inWindow = editor.getLocalArea (&strip, t.area).getIntersection (editor.getLocalBounds());
            EXPECT_GE (paintedContrast (picture, inWindow), 4.5) << t.what << " in " << inWindow.toString();
        }
    }
}

TEST (EditorReadability, EveryValueBoxHasTheDesignedLookHoweverItsKnobWasMade)
{
    OrrinthProcessor proc;
    OrrinthEditor editor (proc);
    auto& content = editor.getContent();
    auto& page = content.getCauldronPage();
    page.getAddSlotButton().onClick(); // what a click on "+" runs
    page.syncSlots();
    ASSERT_EQ (page.getNumStrips(), 4);

    const struct { const char* what; juce::Slider* knob; } cases[] {
        { "strip present at opening", &page.getStrip (0)->getKnob (1) },
        { "strip added with +", &page.getStrip (3)->getKnob (1) },
        { "MASTER", &content.getMasterKnob() },
        { "PUNCH", &content.getPunchKnob() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* box = valueBoxOf (*c.knob);
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getFont().getTypefacePtr().get(), theme::tfMono().get());
        EXPECT_FLOAT_EQ (box->getFont().getHeight(), theme::typesize::valueBox);
        EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), theme::ink95);
        EXPECT_EQ (box->findColour (juce::Label::outlineColourId), theme::ink20.withAlpha (0.75f));
    }
}

// The arc is drawn on the window colour; a pixel of the slot's colour on either side of the top
// tells which way the arc runs from zero.
TEST (EditorReadability, AKnobAroundZeroLightsItsArcFromZero)
{
    OrrinthLookAndFeel lf;
    const auto accent = juce::Colour (0xffe0406a);
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setColour (juce::Slider::rotarySliderFillColourId, accent);
    knob.setRange (-12.0, 12.0);
    knob.setSize (80, 80);

    const auto lit = [&] (double value, juce::Point<int> at)
    {
        knob.setValue (value, juce::dontSendNotification);
        knob.setLookAndFeel (&lf);
        const auto image = probe::paint (80, 80, [&] (juce::Graphics& g) { knob.paintEntireComponent (g, true); },
                                         theme::window);
        knob.setLookAndFeel (nullptr);
        const auto p = image.getPixelAt (at.x, at.y);
        return p.getRed() > 150 && p.getGreen() < 120; // the accent, not the grey track
    };

    // The arc runs along the top at about y = 6; left and right of the centre.
    const auto k = knobGeometry ({ 0.0f, 0.0f, 80.0f, 80.0f }, 0.5f, knob.getRotaryParameters().startAngleRadians,
                                 knob.getRotaryParameters().endAngleRadians);
    const juce::Point<int> left ((int) (k.centre.x - 0.5f * k.arcRadius), (int) (k.centre.y - 0.866f * k.arcRadius));
    const juce::Point<int> right ((int) (k.centre.x + 0.5f * k.arcRadius), left.y);
    const struct { double value; bool leftLit, rightLit; } cases[] { { 0.0, false, false }, { 6.0, false, true }, { -6.0, true, false } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (lit (c.value, left), c.leftLit) << c.value;
        EXPECT_EQ (lit (c.value, right), c.rightLit) << c.value;
    }

    knob.setRange (0.0, 1.0); // a knob from nothing lights from its start, as before
    EXPECT_TRUE (lit (0.75, left));
}
