/*
 * Shows the trigger's state and settings and carries edits back to the processor's parameters. The
 * constructor binds knobs and toggles to the parameter tree, seeds the history and starts a 30 Hz
 * timer. Each timer tick reads the processor's trigger, stores one level and at most one hit mark
 * in two parallel ring buffers indexed by newest, and asks for a repaint. paint walks those rings
 * from oldest to newest, using the rectangles that resized stored in history and light. Both the
 * level line and the threshold line go through levelY, so they share one decibel scale.
 */
#include "editor/panels/TriggerPanel.h"

#include "editor/theme/Theme.h"
#include "editor/widgets/BoundKnob.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

namespace
{
// Pixels. resized stacks 22 + 28 + 4 + 78 + 6 + 72 = 210 of the 214 in TriggerPanel::height, so a
// taller row has to be matched there.
constexpr int rowHeight = 28, historyHeight = 78, knobRow = 72, captionHeight = 14, columnWidth = 62, lightSize = 14;
// The bottom of the history's scale; the top is 0 dB. It must stay below zero because levelY
// divides by its negation.
constexpr float floorDb = -80.0f;

// One knob's setup. The constructor picks a row by KnobIndex, so a new index needs a row at the
// same place in the table.
struct KnobRole
{
    const char* id;
    const char* caption;
    double step;
    const char* tip;
};

// In the order of TriggerPanel::KnobIndex.
const KnobRole knobRoles[] {
    { "trigthr", "THRESH", 0.5, "Trigger: the level in the detection band a hit must reach (the gold line in the history)" },
    { "trigsens", "SENS", 0.01, "Trigger: how readily a hit re-arms on a ringing kick and how close to the learned kick it must be" },
    { "trigret", "RETRIG", 1.0, "Trigger: no second hit closer than this after one" },
    { "trigband", "BAND", 50.0, "Trigger: the top of the band a kick's attack is listened for in, from 150 Hz; lower keeps more hat bleed out" },
    { "trigdyn", "DYN", 0.01, "Trigger: 0 % plays every hit at full velocity, 100 % follows the hit's level" },
    { "trigminv", "MIN VEL", 0.01, "Trigger: the softest velocity a hit plays at" },
    { "trigmix", "INPUT", 0.01, "Trigger: how much of the input itself passes to the output (100 % on the kick track's insert, 0 % keyed from a send)" },
};
// A toggle in the panel's colours, named after its parameter and bound to it.
std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
    bindToggle (juce::Component& panel, juce::ToggleButton& toggle, juce::AudioProcessorValueTreeState& tree, const char* id,
                const char* tip)
{
    toggle.setColour (juce::ToggleButton::textColourId, theme::text);
    toggle.setColour (juce::ToggleButton::tickColourId, theme::gold);
    toggle.setTooltip (tip);
    // The id has to exist in the tree, since the parameter is used without a null check. The title
    // is the parameter's own name, cut to 100 characters.
    toggle.setTitle (tree.getParameter (id)->getName (100));
    panel.addAndMakeVisible (toggle);
    // The binding lasts as long as the returned object, so the caller must keep it. The panel's
    // attachments are declared after the toggles and are therefore destroyed before them.
    return std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, id, toggle);
}
} // namespace

TriggerPanel::TriggerPanel (OrrinthProcessor& p) : processor (p)
{
    auto& tree = processor.parameterTree();
    for (int i = 0; i < numKnobs; ++i)
    {
        const auto& role = knobRoles[i];
        // The threshold knob is gold to match the dashed threshold line; the others are crimson.
        knobAttachments[(size_t) i] = bindPanelKnob (*this, knobs[(size_t) i], captions[(size_t) i], tree, role.id, role.caption,
                                                     role.step, role.tip, i == threshold ? theme::gold : theme::crimson);
    }

    onAttachment = bindToggle (*this, onToggle, tree, "trig",
                               "Plays the stack from the kick in the trigger input (the plug-in's sidechain): every hit at its own "
                               "sample and velocity, its onset on the recorded onset once the host compensates the latency");
    alignAttachment = bindToggle (*this, alignToggle, tree, "trigalign",
                                  "Lines the triggered stack's low end up with the learned kick's, as FIX PHASE would: moved by "
                                  "up to 1 ms and turned upside down where that sums stronger; the host's own notes play as they are");

    theme::styleToolButton (learnButton);
    learnButton.setTitle ("learn the kick");
    learnButton.setTooltip ("Takes the recorded kick from its last clear hits: from then on a hit must sound like it, which "
                            "tells a soft kick from a loud snare or hat");
    learnButton.onClick = [this] { processor.learnTriggerKick(); };
    addAndMakeVisible (learnButton);

    levels.fill (floorDb);
    // Below zero means no hit. The arrays start as zeros, which markedHits would count as 120 hits
    // of velocity 0.
    marks.fill (-1.0f);
    // Starting from the current count keeps hits made before the panel opened from lighting the
    // lamp on the first tick.
    seenHits = processor.trigger().hitCount();
    // 28 + 7 * 62 = 462 wide. The size change runs resized, so history and light are laid out
    // before the first tick uses them.
    setSize (2 * 14 + numKnobs * columnWidth, height);
    // At 30 ticks a second the 120 points cover about four seconds.
    startTimerHz (30);
}

TriggerPanel::~TriggerPanel()
{
    // Done in the destructor's body, while the knobs and their attachments still exist.
    Knob::finishDragsIn (*this);
}

int TriggerPanel::markedHits() const noexcept
{
    // A hit of velocity 0 counts too, as it is still distinct from the -1 of an empty point.
    int n = 0;
    for (const auto m : marks)
        n += m >= 0.0f ? 1 : 0;
    return n;
}

// Maps floorDb..0 dB onto the history's height less 2 pixels at either edge, clamping what lies
// outside. With the 78 pixel history, -40 dB gives a share of 0.5 and lands 2 + 37 = 39 pixels
// above the bottom.
float TriggerPanel::levelY (float decibels) const noexcept
{
    const auto share = juce::jlimit (0.0f, 1.0f, (decibels - floorDb) / -floorDb);
    return (float) history.getBottom() - 2.0f - share * (float) (history.getHeight() - 4);
}

// Goes through levelY, so the result is a y in the component's coordinates, and a threshold
// outside the scale sits at its edge.
float TriggerPanel::thresholdY() const noexcept
{
    return levelY (processor.params().get (GlobalKey::triggerThreshold));
}

void TriggerPanel::timerCallback()
{
    const auto& input = processor.trigger();
    // Advancing first makes newest the slot being written, which held the oldest point. Level and
    // mark are both overwritten, so a mark leaves the history together with its level.
    newest = (newest + 1) % points;
    const auto level = input.bandLevel();
    levels[(size_t) newest] = level > 0.0f ? juce::Decibels::gainToDecibels (level, floorDb) : floorDb;
    marks[(size_t) newest] = -1.0f;
    // The trigger is polled, so several hits between two ticks become one mark with the last one's
    // velocity.
    if (const auto count = input.hitCount(); count != seenHits)
    {
        seenHits = count;
        marks[(size_t) newest] = input.lastVelocity();
        // The light stays on for this tick and the next four, about a sixth of a second; a new hit
        // starts the five again.
        litFrames = 5;
    }
    else if (litFrames > 0)
        --litFrames;
    // The union also reaches across the words beside the light, so a kick that has just been
    // learned shows without a repaint of its own. The knobs below are left out.
    repaint (history.getUnion (light));
}

void TriggerPanel::paint (juce::Graphics& g)
{
    const auto margin = 14;
    g.setColour (theme::gold);
    g.setFont (theme::monoSemi (theme::typesize::headerCaption).withExtraKerningFactor (0.12f));
    g.drawText ("TRIGGER FROM AUDIO", getLocalBounds().reduced (margin, 0).removeFromTop (20), juce::Justification::bottomLeft);

    // The history: the band level as a line, newest at the right, over the threshold's line.
    g.setColour (theme::ink95);
    g.fillRoundedRectangle (history.toFloat(), 4.0f);
    g.setColour (theme::ink70);
    g.drawRoundedRectangle (history.toFloat().reduced (0.5f), 4.0f, 1.0f);
    // 120 points have 119 gaps: with the 434 pixel history that is 430 / 119, about 3.6 pixels a
    // point.
    const auto step = (float) (history.getWidth() - 4) / (float) (points - 1);
    juce::Path line;
    for (int i = 0; i < points; ++i)
    {
        // Starts just after newest, at the oldest point, and ends on newest: i = 119 gives newest
        // + 120, which wraps back to it.
        const auto at = (size_t) ((newest + 1 + i) % points);
        const auto x = (float) history.getX() + 2.0f + (float) i * step;
        const auto y = levelY (levels[at]);
        if (i == 0)
            line.startNewSubPath (x, y);
        else
            line.lineTo (x, y);
        if (marks[at] >= 0.0f)
        {
            g.setColour (theme::pink);
            // Velocity is drawn linearly, not in decibels: 0.5 rises half of the 74 usable pixels.
            // Marks are drawn inside the loop, so the level line stroked afterwards lies over
            // them.
            const auto top = (float) history.getBottom() - 2.0f - marks[at] * (float) (history.getHeight() - 4);
            g.drawLine (x, (float) history.getBottom() - 2.0f, x, top, 2.0f);
        }
    }
    g.setColour (theme::ink20);
    g.strokePath (line, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved));
    g.setColour (theme::gold);
    const float dashes[] { 5.0f, 3.0f };
    g.drawDashedLine (juce::Line<float> ((float) history.getX() + 2.0f, thresholdY(), (float) history.getRight() - 2.0f, thresholdY()),
                      dashes, 2, 1.0f);

    // The hit light, and whether the kick is learned.
    g.setColour (isHitLit() ? theme::pinkLite : theme::ink70);
    g.fillEllipse (light.toFloat());
    g.setColour (theme::ink20);
    g.drawEllipse (light.toFloat().reduced (0.5f), 1.0f);
    g.setFont (theme::mono (theme::typesize::small));
    g.setColour (processor.trigger().hasTemplate() ? theme::gold : theme::ink40);
    g.drawText (processor.trigger().hasTemplate() ? "KICK LEARNED" : "NOT LEARNED",
                juce::Rectangle<int> (light.getRight() + 8, light.getY() - 4, 110, lightSize + 8), juce::Justification::centredLeft);
}

// Cuts strips off the top in the order they appear. history and light are kept because paint and
// timerCallback need them later.
void TriggerPanel::resized()
{
    auto area = getLocalBounds().reduced (14, 0);
    area.removeFromTop (22);
    auto row = area.removeFromTop (rowHeight);
    onToggle.setBounds (row.removeFromLeft (132).withSizeKeepingCentre (132, 24));
    learnButton.setBounds (row.removeFromLeft (72).withSizeKeepingCentre (72, 22));
    alignToggle.setBounds (row.removeFromRight (84).withSizeKeepingCentre (84, 24));
    row.removeFromLeft (12);
    // Once both toggles, LEARN and the gap have been taken, 134 of the row's 434 pixels remain.
    // The light uses 14 and paint's text 8 + 110 more, which leaves 2 before ALIGN.
    light = row.removeFromLeft (lightSize).withSizeKeepingCentre (lightSize, lightSize);
    area.removeFromTop (4);
    history = area.removeFromTop (historyHeight);
    area.removeFromTop (6);
    auto knobArea = area.removeFromTop (knobRow);
    for (int i = 0; i < numKnobs; ++i)
    {
        auto column = knobArea.removeFromLeft (columnWidth);
        // The caption comes off first, so the knob gets the remaining 72 - 14 = 58 pixels, less 2
        // above and below.
        captions[(size_t) i].setBounds (column.removeFromBottom (captionHeight));
        knobs[(size_t) i].setBounds (column.reduced (0, 2));
    }
}
