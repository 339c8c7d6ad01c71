/*
 * Turns a set of export options into controls and the controls back into options. The constructor
 * fills the boxes, has show put the starting options into them, and only then wires the callbacks,
 * so setting up reports nothing. From there each edit ends in changed, which rebuilds the options
 * from the controls on top of the last ones in chosen, sanitises them and hands them to onChange.
 * Box ids carry the values between show and changed, so an id scheme altered in the constructor
 * must be altered in both.
 */
#include "editor/panels/ExportPanel.h"

#include "editor/theme/Theme.h"
#include "params/NoteNames.h"

namespace
{
constexpr int margin = 14, titleHeight = 22, rowHeight = 34, captionWidth = 104;

using Format = ExportOptions::Format;
using Depth = ExportOptions::Depth;
using Level = ExportOptions::Level;

// The format box's choices, in its order (ids from 1).
const struct { Format format; Depth depth; const char* text; } formatChoices[] {
    { Format::wav, Depth::int16, "WAV 16-BIT" },   { Format::wav, Depth::int24, "WAV 24-BIT" },
    { Format::wav, Depth::float32, "WAV 32-BIT FLOAT" },
    { Format::aiff, Depth::int16, "AIFF 16-BIT" }, { Format::aiff, Depth::int24, "AIFF 24-BIT" },
    { Format::flac, Depth::int16, "FLAC 16-BIT" }, { Format::flac, Depth::int24, "FLAC 24-BIT" },
};

// One text for each label in captions, in the order resized lays out the rows; a new row needs a
// text here, a larger captions array and a row call in resized.
const char* captionTexts[] { "FORMAT", "RATE", "CHANNELS", "LEVEL", "NAME", "VELOCITIES", "NOTES" };

void styleBox (juce::ComboBox& box, const juce::String& tip)
{
    theme::styleChoiceBox (box);
    box.setTooltip (tip);
}

juce::String noteName (int note)
{
    return notenames::nameOf (note) + " (" + juce::String (note) + ")";
}
} // namespace

ExportPanel::ExportPanel (const ExportOptions& start, double hostRate, bool isChromatic, int rootNote)
    : chosen (start.sanitised()), chromatic (isChromatic), root (rootNote)
{
    // The id is the place in formatChoices plus one, since a ComboBox keeps id 0 for nothing
    // selected. show and changed go through the same table, so its entries can be reordered
    // without touching them.
    for (int i = 0; i < (int) std::size (formatChoices); ++i)
        formatBox.addItem (formatChoices[i].text, i + 1);
    styleBox (formatBox, "The file's format and sample depth; 16-bit files are dithered (TPDF)");

    // Id 1 is the host's rate and the fixed rates follow, so rates[0] has id 2. A hostRate of
    // 44100 reads HOST (44.1 kHz).
    rateBox.addItem ("HOST (" + juce::String (hostRate / 1000.0, 1) + " kHz)", 1);
    for (int i = 0; i < (int) std::size (ExportOptions::rates); ++i)
        rateBox.addItem (juce::String (ExportOptions::rates[i] / 1000.0, 1) + " kHz", i + 2);
    styleBox (rateBox, "The kick is rendered at this rate, never resampled afterwards");

    channelsBox.addItem ("STEREO", 1);
    channelsBox.addItem ("MONO", 2);
    styleBox (channelsBox, "Mono folds left and right into one channel (their average)");

    levelBox.addItem ("AS COOKED", 1);
    levelBox.addItem ("NORMALISE", 2);
    levelBox.addItem ("RAW", 3);
    styleBox (levelBox, "AS COOKED: the level the clean engine's safety limiter left (the designed engine brings a peak above 0.95 down to 0.95). NORMALISE: the peak is brought to PEAK. RAW: no gain at all");

    theme::styleHeaderKnob (peakKnob, theme::gold, juce::Slider::TextBoxRight, 64, 20);
    peakKnob.setRange (ExportOptions::lowestPeakDb, 0.0, 0.05);
    peakKnob.setStep (0.5);
    peakKnob.setDoubleClickReturnValue (true, ExportOptions().peakDb);
    peakKnob.setTextValueSuffix (" dB");
    peakKnob.setTitle ("normalised peak");
    peakKnob.setTooltip ("NORMALISE brings the loudest sample to this level, in dBFS");

    nameEditor.setTooltip ("The file's name: {recipe} the formula's name, {n} the elixir's number, {stamp} the second it was cooked, {hex} a random suffix");
    nameEditor.setColour (juce::TextEditor::backgroundColourId, theme::inset);
    nameEditor.setColour (juce::TextEditor::textColourId, theme::text);
    nameEditor.setColour (juce::TextEditor::outlineColourId, theme::gold.withAlpha (0.3f));
    nameEditor.setTitle ("file name pattern");

    // Here the id is the step count itself, which changed stores as it stands, so 0 cannot be a
    // choice.
    for (const auto steps : ExportOptions::stepChoices)
        stepsBox.addItem (juce::String (steps) + " STEPS", steps);
    styleBox (stepsBox, "EXPORT INSTRUMENT renders the kick at this many velocities, mapped by an SFZ file");

    // Ids are the note number plus one, because note 0 could not be an id: notes 0 to 127 have ids
    // 1 to 128.
    for (int note = 0; note < 128; ++note)
    {
        lowNoteBox.addItem (noteName (note), note + 1);
        highNoteBox.addItem (noteName (note), note + 1);
    }
    styleBox (lowNoteBox, chromatic ? "EXPORT INSTRUMENT renders every note from here (pick one or type a name such as A0, or a number)..."
                                    : "In ONE-SHOT every key plays the kick at its root");
    styleBox (highNoteBox, chromatic ? "...to here, each at every velocity step" : "In ONE-SHOT every key plays the kick at its root");
    for (auto* box : { &lowNoteBox, &highNoteBox })
        box->setEditableText (true);

    for (int i = 0; i < (int) std::size (captions); ++i)
    {
        captions[i].setText (captionTexts[i], juce::dontSendNotification);
        theme::styleHeaderCaption (captions[i]);
        captions[i].setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (captions[i]);
    }

    // Comes after the items are added, since a box can only select an id it already has.
    show (chosen);
    // The two note boxes get this plain handler as well, but the next loop replaces it with their
    // own.
    for (auto* box : { &formatBox, &rateBox, &channelsBox, &levelBox, &stepsBox, &lowNoteBox, &highNoteBox })
    {
        box->onChange = [this] { changed(); };
        addAndMakeVisible (*box);
    }
    // A typed note picks its item; text that names no note puts back the note the box had.
    for (auto* box : { &lowNoteBox, &highNoteBox })
        box->onChange = [this, box]
        {
            if (box->getSelectedId() == 0)
            {
                const auto typed = notenames::noteFrom (box->getText());
                // chosen still holds the range from before the edit, which is what makes it the
                // fallback. Selecting without notification keeps this handler from setting itself
                // off again.
                box->setSelectedId (typed.value_or (rangeEnd (chosen, box == &lowNoteBox)) + 1, juce::dontSendNotification);
            }
            changed();
        };
    peakKnob.onValueChange = [this] { changed(); };
    nameEditor.onTextChange = [this] { changed(); };
    addAndMakeVisible (peakKnob);
    addAndMakeVisible (nameEditor);
    setSize (width, height);
}

ExportPanel::~ExportPanel()
{
    // Done in the destructor's body, while peakKnob and the other members still exist.
    Knob::finishDragsIn (*this);
}

// A negative bound counts as not set and becomes an octave from the root, held within 0 to 127:
// root 36 gives 24 and 48, root 5 gives 0 and 17, root 120 gives 108 and 127. When not chromatic,
// both ends are the root whatever the options hold.
int ExportPanel::rangeEnd (const ExportOptions& o, bool low) const
{
    if (! chromatic)
        return root;
    if (low)
        return o.lowNote >= 0 ? o.lowNote : juce::jmax (0, root - 12);
    return o.highNote >= 0 ? o.highNote : juce::jmin (127, root + 12);
}

// Sets every control silently, so changed does not run halfway through and read a mix of old and
// new values. A format and depth pair that is not in the table leaves the format box as it was.
void ExportPanel::show (const ExportOptions& o)
{
    for (int i = 0; i < (int) std::size (formatChoices); ++i)
        if (formatChoices[i].format == o.format && formatChoices[i].depth == o.depth)
            formatBox.setSelectedId (i + 1, juce::dontSendNotification);
    // HOST is selected first, so a rate that matches none of the fixed ones stays shown as HOST.
    rateBox.setSelectedId (1, juce::dontSendNotification);
    for (int i = 0; i < (int) std::size (ExportOptions::rates); ++i)
        if (ExportOptions::rates[i] == o.rate)
            rateBox.setSelectedId (i + 2, juce::dontSendNotification);
    channelsBox.setSelectedId (o.mono ? 2 : 1, juce::dontSendNotification);
    levelBox.setSelectedId (o.level == Level::normalise ? 2 : o.level == Level::raw ? 3 : 1, juce::dontSendNotification);
    peakKnob.setValue (o.peakDb, juce::dontSendNotification);
    peakKnob.setEnabled (o.level == Level::normalise);
    nameEditor.setText (o.namePattern, false);
    stepsBox.setSelectedId (o.velocitySteps, juce::dontSendNotification);
    lowNoteBox.setSelectedId (rangeEnd (o, true) + 1, juce::dontSendNotification);
    highNoteBox.setSelectedId (rangeEnd (o, false) + 1, juce::dontSendNotification);
    lowNoteBox.setEnabled (chromatic);
    highNoteBox.setEnabled (chromatic);
}

// Works on a copy of chosen, so whatever the controls cannot supply keeps its last value: the
// format when none is selected, the name when it is blank, and the note range when not chromatic.
void ExportPanel::changed()
{
    auto o = chosen;
    if (const auto f = formatBox.getSelectedId(); f >= 1 && f <= (int) std::size (formatChoices))
    {
        o.format = formatChoices[f - 1].format;
        o.depth = formatChoices[f - 1].depth;
    }
    const auto r = rateBox.getSelectedId();
    o.rate = r >= 2 ? ExportOptions::rates[r - 2] : 0;
    o.mono = channelsBox.getSelectedId() == 2;
    o.level = levelBox.getSelectedId() == 2 ? Level::normalise : levelBox.getSelectedId() == 3 ? Level::raw : Level::limit;
    o.peakDb = (float) peakKnob.getValue();
    // The field may be empty while a new name is being typed; the last pattern that was not blank
    // stays in force meanwhile.
    if (nameEditor.getText().trim().isNotEmpty())
        o.namePattern = nameEditor.getText().trim();
    o.velocitySteps = stepsBox.getSelectedId();
    if (chromatic)
    {
        // The range keeps its order whichever end moved.
        const auto low = lowNoteBox.getSelectedId() - 1, high = highNoteBox.getSelectedId() - 1;
        // Both ends are stored whichever control changed, defaults included: with root 36 and no
        // range set, a change of rate alone stores 24 and 48. A low of 60 with a high of 48 is
        // stored as 48 to 60.
        o.lowNote = juce::jmin (low, high);
        o.highNote = juce::jmax (low, high);
    }
    chosen = o.sanitised();
    peakKnob.setEnabled (chosen.level == Level::normalise);
    if (onChange != nullptr)
        onChange (chosen);
}

void ExportPanel::paint (juce::Graphics& g)
{
    g.setColour (theme::gold);
    g.setFont (theme::monoSemi (theme::typesize::headerCaption).withExtraKerningFactor (0.12f));
    g.drawText ("HOW THE KICK LEAVES", getLocalBounds().reduced (margin, 0).removeFromTop (titleHeight + margin - 4),
                juce::Justification::bottomLeft);
    g.setColour (theme::ink40);
    // The rule separates NAME from VELOCITIES: 14 + 22 + 5 * 34 - 3 = 203, in the gap between the
    // name field's bottom at 202 and the steps box's top at 210.
    const auto y = margin + titleHeight + 5 * rowHeight - 3;
    g.drawHorizontalLine (y, (float) margin, (float) (getWidth() - margin));
}

void ExportPanel::resized()
{
    auto area = getLocalBounds().reduced (margin);
    area.removeFromTop (titleHeight);
    // Each call cuts the next strip off area, so the calls must run from 0 to 6 in order; index
    // only picks the caption.
    auto row = [&] (int index)
    {
        auto r = area.removeFromTop (rowHeight);
        captions[index].setBounds (r.removeFromLeft (captionWidth));
        return r.reduced (0, 4);
    };
    formatBox.setBounds (row (0));
    rateBox.setBounds (row (1));
    channelsBox.setBounds (row (2));
    auto level = row (3);
    levelBox.setBounds (level.removeFromLeft (level.getWidth() / 2 - 4));
    level.removeFromLeft (8);
    // Takes back the 4 pixels that row trimmed above and below, giving the knob the full row
    // height.
    peakKnob.setBounds (level.withSizeKeepingCentre (level.getWidth(), rowHeight));
    nameEditor.setBounds (row (4));
    stepsBox.setBounds (row (5));
    auto notes = row (6);
    lowNoteBox.setBounds (notes.removeFromLeft (notes.getWidth() / 2 - 4));
    // The width is what the low box left over: of 308 it took 150, so 158 remain, and taking 150
    // from the right leaves a gap of 8.
    highNoteBox.setBounds (notes.removeFromRight (notes.getWidth() - 8));
}
