/*
 * Binds the note and engine controls to the parameter tree and lays them out. The knobSpecs table
 * drives both jobs: the constructor takes each knob's parameter, step and tip from it, and
 * resized() takes its cell. The attachments carry values between controls and parameters, so no
 * code here applies a change; onSwitch only reports a click on one of the three note toggles. The
 * trigger panel fills the strip below the note section.
 */
#include "editor/panels/PlayPanel.h"

#include "editor/theme/Theme.h"
#include "editor/widgets/BoundKnob.h"
#include "plugin/PluginProcessor.h"

namespace
{
constexpr int margin = 14, titleHeight = 22, rowHeight = 72, engineRowHeight = 40, toggleWidth = 132, columnWidth = 62,
              captionHeight = 14;
// With the present numbers the row needs 28 + 132 + 248 = 408 of the 462 pixels. Widening a column
// or the toggles past the limit stops the build instead of clipping the last knob.
static_assert (PlayPanel::width >= 2 * margin + toggleWidth + 4 * columnWidth, "humanize's four knobs fit inside the margins");

// One knob's binding and place. The row matches the order of rowToggles in resized(), and the
// column counts from the right edge of the toggle, so a knob is moved by editing the table alone.
struct KnobSpec
{
    const char* id;
    const char* caption;
    double step; // a wheel notch or arrow press
    int row, column;
    const char* tip;
};

// In the order of PlayPanel::KnobIndex.
const KnobSpec knobSpecs[] {
    { "root", "ROOT", 1.0, 0, 0, "The note that plays the kick as it is; in CHROMATIC mode other notes transpose it, up to two octaves either way" },
    { "hlevel", "LEVEL", 0.1, 1, 0, "Humanize: each layer's level moves by up to this much on every hit" },
    { "hstart", "START", 0.05, 1, 1, "Humanize: each layer starts up to this much early or late on every hit" },
    { "htune", "TUNE", 0.5, 1, 2, "Humanize: each layer's tune moves by up to this many cents on every hit" },
    { "hseed", "SEED", 1.0, 1, 3, "Humanize: the same seed plays the same notes the same way, so a bounce repeats" },
    { "gaterel", "RELEASE", 1.0, 2, 0, "Gate: how long a note-off takes to fade the hit out" },
};
} // namespace

PlayPanel::PlayPanel (OrrinthProcessor& processor) : triggerPanel (processor)
{
    addAndMakeVisible (triggerPanel);
    auto& tree = processor.parameterTree();
    for (int i = 0; i < numKnobs; ++i)
    {
        const auto& spec = knobSpecs[i];
        // The array keeps each attachment alive as long as the panel; the knob follows its
        // parameter only while the attachment exists.
        knobAttachments[(size_t) i] = bindPanelKnob (*this, knobs[(size_t) i], captions[(size_t) i], tree, spec.id, spec.caption,
                                                     spec.step, spec.tip, i == root ? theme::gold : theme::crimson);
    }

    // The table lives only during the constructor but refers to member buttons. Its order sets the
    // index in toggleAttachments, which has room for five, so a new row needs a larger array.
    const struct { juce::Button& toggle; const char* id; const char* tip; bool playsNotes; } toggles[] {
        { chromaticToggle, "notemode", "Off: every note plays the kick at its root (ONE-SHOT). On: a note plays it transposed by its distance from ROOT, and the pitch wheel bends it by up to two semitones", true },
        { humanizeToggle, "human", "Small random changes of each layer's level, start and tune on every hit, the same for the same seed and notes; a cook is never humanized", true },
        { gateToggle, "gate", "A note-off fades the sounding hit over RELEASE instead of letting it ring out", true },
        { cleanToggle, "engine", "On: the clean engine. Every layer is read without images at any speed, MASTER and each layer's level and gain glide instead of stepping, and the output and the cook pass the safety limiter (64 samples of latency), so the cook is as loud as what you heard. Off: the designed engine, as recipes saved before this switch play", false },
        { safetyToggle, "safety", "The clean engine's master safety stage: it holds the output's true peak at -0.3 dBTP, live and in the cook, and is a pure delay below it. Off: the output may go over full scale", false },
    };
    for (size_t i = 0; i < std::size (toggles); ++i)
    {
        auto& t = toggles[i];
        t.toggle.setColour (juce::ToggleButton::textColourId, theme::text);
        t.toggle.setColour (juce::ToggleButton::tickColourId, theme::gold);
        t.toggle.setTooltip (t.tip);
        // The id must name a parameter in the tree, whose own name becomes the toggle's accessible
        // title.
        t.toggle.setTitle (tree.getParameter (t.id)->getName (100));
        // The engine switches change how the kick is rendered, not how notes play it, so their
        // clicks do not call onSwitch. The lambda captures only the panel, as the table's row is
        // gone by the time of a click.
        if (t.playsNotes)
            t.toggle.onClick = [this] { if (onSwitch != nullptr) onSwitch(); };
        addAndMakeVisible (t.toggle);
        toggleAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, t.id, t.toggle);
    }
    setSize (width, height);
}

// A knob still held closes its gesture while its attachment can still tell the parameter.
PlayPanel::~PlayPanel()
{
    Knob::finishDragsIn (*this);
}

void PlayPanel::paint (juce::Graphics& g)
{
    g.setColour (theme::gold);
    g.setFont (theme::monoSemi (theme::typesize::headerCaption).withExtraKerningFactor (0.12f));
    g.drawText ("HOW NOTES PLAY", getLocalBounds().reduced (margin, 0).removeFromTop (titleHeight + margin - 4),
                juce::Justification::bottomLeft);
    g.setColour (theme::ink40);
    for (int r = 1; r < 4; ++r)
    {
        // Each line sits 2 pixels above the row it introduces, at 106, 178 and 250. The last one
        // divides the gate's row from the engine's switches.
        const auto y = (float) (margin + titleHeight + r * rowHeight) - 2.0f;
        g.drawHorizontalLine ((int) y, (float) margin, (float) (getWidth() - margin));
    }
}

void PlayPanel::resized()
{
    triggerPanel.setBounds (getLocalBounds().removeFromBottom (TriggerPanel::height));
    // The height is cut to the note section before the margins come off, so its rows stay clear of
    // the trigger panel. That leaves 280 pixels: 22 for the title, 216 for three rows and 40 for
    // the engine row, with 2 to spare.
    auto area = getLocalBounds().withHeight (notesHeight).reduced (margin);
    area.removeFromTop (titleHeight);
    juce::Button* rowToggles[] { &chromaticToggle, &humanizeToggle, &gateToggle };
    for (int r = 0; r < 3; ++r)
    {
        auto row = area.removeFromTop (rowHeight);
        rowToggles[r]->setBounds (row.removeFromLeft (toggleWidth).withSizeKeepingCentre (toggleWidth, 24));
        for (int i = 0; i < numKnobs; ++i)
            if (knobSpecs[i].row == r)
            {
                // Works on a copy and leaves row as it was, so a knob's place depends on its
                // column and not on the table's order. Column 2 starts at 146 + 2 * 62 = 270.
                auto column = row.withX (row.getX() + knobSpecs[i].column * columnWidth).withWidth (columnWidth);
                captions[(size_t) i].setBounds (column.removeFromBottom (captionHeight));
                knobs[(size_t) i].setBounds (column.reduced (0, 2));
            }
    }
    auto engineRow = area.removeFromTop (engineRowHeight);
    cleanToggle.setBounds (engineRow.removeFromLeft (toggleWidth).withSizeKeepingCentre (toggleWidth, 24));
    // This toggle gets 24 pixels more than the others for its longer label, and has no knobs
    // beside it to collide with.
    safetyToggle.setBounds (engineRow.removeFromLeft (toggleWidth + 24).withSizeKeepingCentre (toggleWidth + 24, 24));
}
