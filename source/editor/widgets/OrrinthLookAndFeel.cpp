/*
 * Supplies the default colours once, in the constructor, and afterwards answers the framework's
 * requests for fonts, combo box text placement and slider text boxes. Fonts for text buttons,
 * combo boxes and labels go through keptLegible, which undoes the shrinking of a scaled-down
 * window; menu, alert window and toggle caption fonts are returned at their plain size. Whether a
 * label is secondary text is stored on the label itself, so markSecondaryText and getLabelFont
 * share only a property key.
 */
#include "editor/widgets/OrrinthLookAndFeel.h"

#include "editor/theme/EditorScale.h"
#include "editor/widgets/ValueBox.h"

#include "editor/theme/ThemeFonts.h"
#include "editor/theme/ThemePalette.h"

#include <algorithm>

namespace
{
// Written by markSecondaryText and looked up by getLabelFont; both must use this same key.
const juce::Identifier secondaryTextKey ("orrinthSecondaryText");
} // namespace

OrrinthLookAndFeel::OrrinthLookAndFeel()
{
    using namespace juce;
    // These are fallbacks: findColour prefers a colour set on the component itself, so a knob with
    // its own rotarySliderFillColourId is drawn in that colour and not in the accent.
    const struct { int id; Colour colour; } table[] {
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
        { AlertWindow::backgroundColourId, theme::ink90 },
        { AlertWindow::textColourId, theme::paper },
        { AlertWindow::outlineColourId, theme::goldC.withAlpha (0.5f) },
    };
    for (const auto& entry : table)
        setColour (entry.id, entry.colour);
}

OrrinthLookAndFeel::~OrrinthLookAndFeel() = default;

juce::Font OrrinthLookAndFeel::keptLegible (const juce::Font& font, const juce::Component& drawnIn)
{
    // Below the smallest size a window allows (offscreen pictures only), text scales as before.
    constexpr auto smallest = (float) editorscale::minWidth / (float) editorscale::designWidth;
    const auto scale = juce::Component::getApproximateScaleFactorForComponent (&drawnIn);
    // Dividing by the scale cancels it: at 0.8 a height of 12 becomes 15, which reaches the screen
    // as 12 again. The divisor never drops below smallest, which limits the enlargement, and the
    // test for a scale above zero keeps odd values out of the division.
    return scale > 0.0f && scale < 1.0f ? font.withHeight (font.getHeight() / juce::jmax (scale, smallest)) : font;
}

juce::Font OrrinthLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    // One size for every button, whatever its height, so the rows read as one set of captions.
    return keptLegible (theme::monoSemi (theme::typesize::button).withExtraKerningFactor (0.14f), button);
}

juce::Font OrrinthLookAndFeel::toggleCaptionFont()
{
    // There is no component here to take a scale from, so the font comes back without keptLegible
    // and any enlargement is left to the caller.
    return theme::mono (theme::typesize::toggleCaption).withExtraKerningFactor (0.14f);
}

juce::Font OrrinthLookAndFeel::getPopupMenuFont()
{
    return theme::monoSemi (theme::typesize::popupMenu);
}

juce::Font OrrinthLookAndFeel::getAlertWindowTitleFont() { return theme::monoSemi (theme::typesize::popupMenu); }
juce::Font OrrinthLookAndFeel::getAlertWindowMessageFont() { return theme::serifItalic (14.0f); }
juce::Font OrrinthLookAndFeel::getAlertWindowFont() { return theme::serifItalic (13.0f); }

juce::Font OrrinthLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return keptLegible (theme::monoSemi (theme::typesize::comboBox).withExtraKerningFactor (0.08f), box);
}

void OrrinthLookAndFeel::markSecondaryText (juce::Label& label)
{
    // Only the presence of the property is tested, so storing false would still mark the label; it
    // has to be removed to undo this.
    label.getProperties().set (secondaryTextKey, true);
}

juce::Font OrrinthLookAndFeel::getLabelFont (juce::Label& label)
{
    // A label picks its face by its own font's style: any italic font asks for the condensed
    // serif, everything else gets the bold mono, capped so labels never outshout the headlines
    // (secondary text, at its readable size, a little higher).
    const auto own = label.getFont();
    // Italic labels keep their own height, with no cap.
    if (own.isItalic())
        return keptLegible (theme::serifItalic (own.getHeight()), label);
    // The cap comes before the enlargement, so the result may exceed it: an unmarked label of 16
    // is cut to 13, then at a scale of 0.8 grows to 16.25. Smaller fonts keep their height, and
    // the label's own kerning is carried over to the new face.
    return keptLegible (theme::monoSemi (std::min (own.getHeight(), label.getProperties().contains (secondaryTextKey) ? theme::typesize::knobCaption : 13.0f)).withExtraKerningFactor (own.getExtraKerningFactor()),
                        label);
}

void OrrinthLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label ends 14 pixels short of the right edge: in a box 100 wide it runs from 8 to 86.
    label.setBounds (8, 1, box.getWidth() - 22, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::Label* OrrinthLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The framework's box, as a ValueBox: same colours and layout, the editor's behaviour.
    auto* label = new ValueBox();
    label->setJustificationType (juce::Justification::centred);
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    // The TextEditor colours are for typing a value, the Label colours further down for the box at
    // rest. Set on the box, they take precedence over the constructor's table, where editor text
    // is gold.
    label->setColour (juce::TextEditor::textColourId, theme::paper);
    label->setColour (juce::TextEditor::highlightColourId, theme::goldC.withAlpha (0.35f));
    label->setColour (juce::TextEditor::backgroundColourId, theme::ink95);
    label->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::focusedOutlineColourId, theme::goldC);
    juce::ignoreUnused (slider);
    label->setFont (theme::mono (theme::typesize::valueBox));
    label->setColour (juce::Label::textColourId, theme::paper);
    label->setColour (juce::Label::backgroundColourId, theme::ink95);
    label->setColour (juce::Label::outlineColourId, theme::ink20.withAlpha (0.75f));
    label->setJustificationType (juce::Justification::centred);
    // Narrow side margins, so the widest values ("-1000 ms", "+12.0 st") fit the narrow boxes
    // at a legible size.
    label->setBorderSize ({ 1, 2, 1, 2 });
    // The slider that asked for the box takes ownership and deletes it.
    return label;
}
