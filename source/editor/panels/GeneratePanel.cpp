/*
 * Edits one set of generator settings, with chosen as the single source of truth. show() writes
 * chosen into the widgets, and controlChanged() writes a moved widget back into chosen. User edits
 * of a control restart a timer and are previewed when it fires, while a change of kind or a
 * setControl() call previews at once. The showing flag keeps the two directions from feeding each
 * other. The same pool of knobs, boxes and captions serves every kind, so show() decides which are
 * visible and resized() places them.
 */
#include "editor/panels/GeneratePanel.h"

#include "editor/theme/Theme.h"

#include <vector>

namespace
{
constexpr int margin = 14, titleHeight = 22, rowHeight = 34, captionHeight = 16, knobHeight = 76;

const char* kindTips[] {
    "SUB: a sine swept from START to END over SWEEP, softly saturated by DRIVE",
    "BODY: a sine or triangle with a fast sweep and a touch of NOISE",
    "CLICK: a short impulse or noise click, filtered at TONE",
    "NOISE: a filtered noise burst with its own ATTACK and DECAY",
};

bool isChoice (const generate::Control& c) { return c.choices != nullptr; }

// "sub 48 Hz · 700 ms": what GENERATE will make.
juce::String summaryOf (const generate::Settings& s)
{
    return s.layerName() + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + juce::String (juce::roundToInt (s.lengthSeconds() * 1000.0)) + " ms";
}
} // namespace

GeneratePanel::GeneratePanel (const juce::String& name, const generate::Settings& start)
    : slotName (name), chosen (start.clamped())
{
    // Ids start at 1 because a ComboBox uses 0 for nothing selected; every reader subtracts 1 to
    // get the kind back.
    for (int k = 0; k < generate::numKinds; ++k)
        kindBox.addItem (juce::String (generate::kindName ((generate::Kind) k)).toUpperCase(), k + 1);
    theme::styleChoiceBox (kindBox);
    kindBox.setTitle ("kind of layer");
    kindBox.onChange = [this]
    {
        if (! showing && kindBox.getSelectedId() > 0)
            setKind ((generate::Kind) (kindBox.getSelectedId() - 1));
    };
    addAndMakeVisible (kindBox);

    // Each index gets both a knob and a choice box, hidden at first; show() reveals the one that
    // the kind's control at that index needs.
    for (int i = 0; i < generate::maxControls; ++i)
    {
        auto& knob = knobs[(size_t) i];
        theme::styleHeaderKnob (knob, theme::gold, juce::Slider::TextBoxBelow, 64, 16);
        knob.onValueChange = [this, i] { controlChanged (i); };
        addChildComponent (knob);
        theme::styleChoiceBox (choices[(size_t) i]);
        choices[(size_t) i].onChange = [this, i] { controlChanged (i); };
        addChildComponent (choices[(size_t) i]);
        theme::styleHeaderCaption (captions[(size_t) i]);
        captions[(size_t) i].setJustificationType (juce::Justification::centred);
        addChildComponent (captions[(size_t) i]);
    }

    nameLabel.setFont (theme::serifItalic (13.0f));
    nameLabel.setColour (juce::Label::textColourId, theme::text);
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (nameLabel);

    generateButton.setColour (juce::TextButton::buttonColourId, theme::gold);
    generateButton.setColour (juce::TextButton::textColourOffId, theme::window);
    generateButton.setTooltip ("Renders the layer into " + slotName + " as its sample (one undo step)");
    generateButton.onClick = [this]
    {
        // Drops a preview still waiting to settle, which would otherwise fire after the layer was
        // generated. Nothing is lost, as chosen already holds the latest change.
        stopTimer();
        if (onGenerate != nullptr)
            onGenerate (chosen);
    };
    addAndMakeVisible (generateButton);

    show();
    setSize (width, height);
}

GeneratePanel::~GeneratePanel()
{
    Knob::finishDragsIn (*this);
}

void GeneratePanel::show()
{
    // Goes back to its old value on leaving the scope, so the flag also covers the resized() call
    // at the end.
    const juce::ScopedValueSetter<bool> quiet (showing, true);
    kindBox.setSelectedId ((int) chosen.kind + 1, juce::dontSendNotification);
    kindBox.setTooltip (kindTips[(size_t) chosen.kind]);
    for (int i = 0; i < generate::maxControls; ++i)
    {
        auto& knob = knobs[(size_t) i];
        auto& box = choices[(size_t) i];
        auto& caption = captions[(size_t) i];
        const auto used = i < generate::numControls (chosen.kind);
        // The test of used comes first, so control() is not asked for an index past the kind's
        // count.
        caption.setVisible (used && ! isChoice (generate::control (chosen.kind, i)));
        knob.setVisible (false);
        box.setVisible (false);
        if (! used)
            continue;

        const auto& c = generate::control (chosen.kind, i);
        caption.setText (c.label, juce::dontSendNotification);
        const auto value = chosen.values[(size_t) i];
        if (isChoice (c))
        {
            // Emptied first because the box may still hold another kind's choices for the same
            // index.
            box.clear (juce::dontSendNotification);
            const auto names = juce::StringArray::fromTokens (c.choices, "|", "");
            for (int n = 0; n < names.size(); ++n)
                box.addItem (names[n], n + 1);
            // A choice is stored as its position in the list: value 2 selects id 3, and
            // controlChanged() turns id 3 back into 2.
            box.setSelectedId (juce::roundToInt (value) + 1, juce::dontSendNotification);
            box.setTitle (juce::String (c.label).toLowerCase());
            box.setVisible (true);
            continue;
        }
        knob.setNormalisableRange ({ (double) c.min, (double) c.max, (double) c.step });
        // The geometric mean sits at the middle of the travel, which gives equal ratios equal
        // turns: a range of 20 to 2000 has 200 at the centre. A minimum of zero has no such
        // midpoint and stays linear. This follows setNormalisableRange(), which replaces the whole
        // range, skew included.
        if (c.logarithmic && c.min > 0.0f)
            knob.setSkewFactorFromMidPoint (std::sqrt ((double) c.min * (double) c.max));
        // A notch or arrow press moves a hundredth of the travel, on the skewed scale where there
        // is one (half to nine tenths of a semitone on the frequencies), as the strips' filter knobs do;
        // the control's step is only its resolution, a tenth of a hertz being no step to hear.
        knob.setStep (0.0);
        knob.setTextValueSuffix (juce::String (" ") + c.unit);
        knob.setNumDecimalPlacesToDisplay (c.step < 1.0f ? 1 : 0);
        knob.setDoubleClickReturnValue (true, c.defaultValue);
        knob.setTitle (juce::String (c.label).toLowerCase());
        // Set after the range, because a slider holds its value to the range it has at that
        // moment.
        knob.setValue (value, juce::dontSendNotification);
        knob.setVisible (true);
    }
    nameLabel.setText (summaryOf (chosen), juce::dontSendNotification);
    resized();
}

void GeneratePanel::controlChanged (int index)
{
    // Ignores callbacks caused by show() and those of widgets that the current kind does not use.
    if (showing || index >= generate::numControls (chosen.kind))
        return;
    const auto& c = generate::control (chosen.kind, index);
    const auto value = isChoice (c) ? (float) (choices[(size_t) index].getSelectedId() - 1) : (float) knobs[(size_t) index].getValue();
    // The widget already shows its value, so only the summary is refreshed here; setControl() has
    // to go through show() instead.
    chosen.set (c.id, value);
    nameLabel.setText (summaryOf (chosen), juce::dontSendNotification);
    changed();
}

void GeneratePanel::setControl (const juce::String& id, float value)
{
    chosen.set (id, value);
    show();
    previewNow();
}

void GeneratePanel::setKind (generate::Kind kind)
{
    // Choosing the current kind again keeps the edited values; a different kind replaces them all
    // with its defaults.
    if (kind == chosen.kind)
        return;
    chosen = generate::Settings::defaults (kind);
    show();
    previewNow();
}

// Starting a running timer restarts its countdown: changes at 0, 50 and 100 ms give one preview,
// at 220 ms.
void GeneratePanel::changed() { startTimer (settleMs); }

void GeneratePanel::previewNow()
{
    // A juce::Timer repeats until stopped, so this makes it fire once per burst of changes. It
    // also cancels the pending preview when one is asked for directly.
    stopTimer();
    if (onPreview != nullptr)
        onPreview (chosen);
}

void GeneratePanel::timerCallback() { previewNow(); }

void GeneratePanel::paint (juce::Graphics& g)
{
    g.setColour (theme::gold);
    g.setFont (theme::monoSemi (theme::typesize::headerCaption).withExtraKerningFactor (0.12f));
    // The text's box is 32 high, so its baseline area ends 4 pixels above the first row, which
    // starts at 36.
    g.drawText ("GENERATE A LAYER FOR " + slotName.toUpperCase(), getLocalBounds().reduced (margin, 0).removeFromTop (titleHeight + margin - 4),
                juce::Justification::bottomLeft);
}

void GeneratePanel::resized()
{
    auto area = getLocalBounds().reduced (margin);
    area.removeFromTop (titleHeight);
    // The kind and its variant (a wave, a click's type) side by side; the knobs below.
    auto top = area.removeFromTop (rowHeight).reduced (0, 4);
    kindBox.setBounds (top.removeFromLeft (110));
    top.removeFromLeft (8);
    // Uses the same count and isChoice() test as show(), so the widgets placed are the ones made
    // visible. show() calls resized() itself, since a new kind changes the layout without changing
    // the size.
    for (int i = 0; i < generate::numControls (chosen.kind); ++i)
        if (isChoice (generate::control (chosen.kind, i)))
        {
            choices[(size_t) i].setBounds (top.removeFromLeft (120));
            top.removeFromLeft (8);
        }
    top.removeFromLeft (4);
    nameLabel.setBounds (top);

    area.removeFromTop (8);
    auto controlsRow = area.removeFromTop (captionHeight + knobHeight);
    std::vector<int> dials;
    for (int i = 0; i < generate::numControls (chosen.kind); ++i)
        if (! isChoice (generate::control (chosen.kind, i)))
            dials.push_back (i);
    const auto columnWidth = area.getWidth() / 5;
    // Centres the dials in a row of five columns. With 392 pixels inside the margins a column is
    // 78 wide, so three dials start 78 pixels in, four start 39 in and five start at the edge.
    controlsRow.removeFromLeft ((5 - (int) dials.size()) * columnWidth / 2);
    for (const auto i : dials)
    {
        auto column = controlsRow.removeFromLeft (columnWidth);
        captions[(size_t) i].setBounds (column.removeFromTop (captionHeight));
        knobs[(size_t) i].setBounds (column);
    }

    area.removeFromTop (14);
    generateButton.setBounds (area.removeFromTop (36).withSizeKeepingCentre (160, 32));
}
