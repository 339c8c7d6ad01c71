/*
 * Draws one slot strip from the outside in: frame, header, waveform box, and then what the box
 * holds, which is the loaded sample, the missing-file notice or a hint. The velocity face adds a
 * bar with the layer's velocity range. Sample state and parameters are read from the processor at
 * each paint, so a change shows once the strip is repainted. The rectangles waveArea and clearBox
 * are also what the mouse handling tests clicks against, so drawing and clicking share one
 * geometry. paintOverChildren comes after the child controls and can therefore mark the VEL button
 * and dim what has been drawn.
 */
#include "editor/strip/SlotComponent.h"

#include "engine/HitVelocity.h"
#include "engine/NoteRules.h"
#include "editor/widgets/OrrinthLookAndFeel.h"
#include "editor/theme/ThemeFonts.h"
#include "editor/theme/ThemePainters.h"
#include "editor/theme/ThemePalette.h"
#include "editor/strip/TimelinePeaks.h"
#include "plugin/PluginProcessor.h"

namespace
{
// One font for both measuring and drawing the velocity mark: getVelocityMarkArea sizes the box
// with it, and paintHeader must write with the same one or the words would not fit.
juce::Font velocityMarkFont (const juce::Component& strip)
{
    return OrrinthLookAndFeel::keptLegible (theme::monoSemi (theme::typesize::small), strip);
}
} // namespace

juce::Font SlotComponent::roleLineFont (const juce::Component& drawnIn)
{
    return OrrinthLookAndFeel::keptLegible (theme::serifItalic (theme::typesize::roleLine), drawnIn);
}

// Picks the content of the waveform box from three cases. A hovering file changes the outcome only
// when nothing is loaded: a missing sample's notice then gives way to the hint.
void SlotComponent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    theme::drawPanelFrame (g, bounds.reduced (4.0f), 300 + slot, 4.0f, 0.55f);
    g.setColour (colour.withAlpha (0.9f));
    g.fillRect (bounds.getX() + 4.0f, bounds.getY() + 4.0f, bounds.getWidth() - 8.0f, 1.5f);

    paintHeader (g);

    const auto& peaks = processor.slots().getSlotPeaks (slot);
    // Both peaks and a name are required, so a slot that has only one of them falls through to the
    // missing or empty case.
    const auto loaded = ! peaks.isEmpty() && processor.slots().getSlotSampleName (slot).isNotEmpty();
    paintWaveBox (g, loaded);

    if (loaded)
    {
        const TimelinePeaks timeline (processor.slots().getSlotView (slot), peaks);
        // A timeline without samples skips the waveform alone; the name, the note and the clear
        // cross are still drawn.
        if (timeline.hasSamples())
            paintSampleView (g, timeline);
        paintSampleName (g);
        paintNoteBadge (g);
        paintClearButton (g);
    }
    else if (processor.slots().getSlotMissingName (slot).isNotEmpty() && ! dragOver)
    {
        // The cross is offered here too, because mouseUp lets a missing sample be cleared like a
        // loaded one.
        paintMissing (g);
        paintClearButton (g);
    }
    else
    {
        paintHint (g);
    }
    if (face == strip::Face::velocity && ! velocityRangeArea.isEmpty())
        paintVelocityRange (g);
}

// The velocities the layer plays at, 1 to 127 left to right, as the level its range gives each
// (the fades as slopes); a range that leaves nothing says so in words.
void SlotComponent::paintVelocityRange (juce::Graphics& g)
{
    // A copy that is used up from the top: 16 px of caption, up to 24 px of bar, then 16 px of
    // tick labels. The member itself must stay whole for the next paint.
    auto area = velocityRangeArea;
    const auto low = processor.param (SlotKey::vlo, slot), high = processor.param (SlotKey::vhi, slot);
    const auto fade = processor.param (SlotKey::vfade, slot);
    g.setFont (OrrinthLookAndFeel::keptLegible (theme::mono (theme::typesize::small), *this));
    const auto caption = area.removeFromTop (16);
    const auto silent = hitvelocity::reach (low, high) == hitvelocity::Reach::none;
    g.setColour (silent ? theme::crimson : theme::ink20);
    g.drawFittedText (silent ? "NEVER PLAYS: LO ABOVE HI" : "PLAYS AT VELOCITY", caption, juce::Justification::centredLeft, 1, 0.8f);

    const auto bar = area.removeFromTop (juce::jmin (area.getHeight(), 24)).toFloat();
    g.setColour (theme::inset);
    g.fillRect (bar);
    if (! silent)
    {
        // The outline starts at the bar's bottom left, follows the gain of each velocity and drops
        // to the bottom right, so that the closed path fills the area under the curve.
        juce::Path level;
        level.startNewSubPath (bar.getX(), bar.getBottom());
        for (int v = 1; v <= 127; ++v)
        {
            // Velocity 1 lies on the left edge and 127 on the right, 126 steps apart. Velocity 64
            // gives 63/126, the exact middle, where the centred "64" label stands.
            const auto x = bar.getX() + bar.getWidth() * (float) (v - 1) / 126.0f;
            // A gain of 1 reaches the top of the bar and a gain of 0 stays on its bottom edge.
            level.lineTo (x, bar.getBottom() - bar.getHeight() * noterules::rangeGain (low, high, fade, v));
        }
        level.lineTo (bar.getRight(), bar.getBottom());
        level.closeSubPath();
        g.setColour (colour.withAlpha (0.55f));
        g.fillPath (level);
    }
    g.setColour (theme::ink40);
    g.drawRect (bar, 1.0f);
    g.setColour (theme::ink20);
    const auto ticks = area.removeFromTop (16);
    g.drawFittedText ("1", ticks, juce::Justification::centredLeft, 1, 0.8f);
    g.drawFittedText ("64", ticks, juce::Justification::centred, 1, 0.8f);
    g.drawFittedText ("127", ticks, juce::Justification::centredRight, 1, 0.8f);
}

void SlotComponent::paintOverChildren (juce::Graphics& g)
{
    // Comes before the early return below, so the mark is drawn for audible and silent layers
    // alike.
    paintVelocityButtonMark (g);
    // A layer that a solo elsewhere leaves out is silent live too, and dims alike.
    const auto heard = processor.engine().layerSolo().heard (processor.getActiveSlots());
    // Mute is a parameter read as a float: below 0.5 counts as off. A layer that is unmuted and
    // that the solo state lets play needs no dimming.
    if (processor.param (SlotKey::mute, slot) < 0.5f && LayerSolo::plays (heard, slot))
        return;
    // From the top of the waveform box down to the top of the mute toggle. The header above and
    // the toggle's row below keep their full brightness, so the strip can still be identified and
    // unmuted.
    const auto dimmed = juce::Rectangle<int> (4, waveArea.getY(), getWidth() - 8, muteToggle.getY() - waveArea.getY());
    g.setColour (theme::window.withAlpha (0.55f));
    g.fillRect (dimmed);
}

// Along VEL's foot, the part of the scale the range takes in, in violet; none of it, a warning
// bar across. The whole scale leaves VEL as every other button.
void SlotComponent::paintVelocityButtonMark (juce::Graphics& g)
{
    const auto low = processor.param (SlotKey::vlo, slot), high = processor.param (SlotKey::vhi, slot);
    const auto reach = hitvelocity::reach (low, high);
    // Under 8 px of height the button has no room for the mark.
    if (reach == hitvelocity::Reach::every || velocityButton.getHeight() < 8)
        return;
    // Inset 3 px at the sides and 2 px at the bottom; the foot is the lowest 3 px of what is left.
    const auto bar = velocityButton.getBounds().toFloat().reduced (3.0f, 0.0f).withTrimmedBottom (2.0f);
    const auto foot = bar.withTop (bar.getBottom() - 3.0f);
    if (reach == hitvelocity::Reach::none)
    {
        g.setColour (theme::crimson);
        g.fillRect (foot);
        return;
    }
    // Same scale as the bar in paintVelocityRange: 1 is the left end, 127 the right end, 64 the
    // middle. Clamping keeps a value outside 1 to 127 from leaving the foot.
    const auto at = [&foot] (float v) { return foot.getX() + foot.getWidth() * (juce::jlimit (1.0f, 127.0f, v) - 1.0f) / 126.0f; };
    g.setColour (theme::ink95);
    g.fillRect (foot);
    g.setColour (theme::verdigris);
    // At least 2 px wide, since a range of a single velocity, such as 64 to 64, would otherwise
    // have no width and vanish.
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (at (low), foot.getY(), juce::jmax (at (high), at (low) + 2.0f), foot.getBottom()));
}

void SlotComponent::paintHeader (juce::Graphics& g)
{
    const auto width = getWidth();
    // Both heights shrink with a low strip. At full size the name takes 19 px from y 12, the
    // coloured rule sits at y 34, and the subtitle starts at y 38 with 40 - 19 - 7 = 14 px. In a
    // very low strip the heights can turn negative, which the jmax calls at the drawing turn into
    // 0.
    const auto headerHeight = juce::jmin (getHeight() - 24, 40);
    const auto nameHeight = juce::jmin (getHeight() - 24, 19);

    g.setColour (colour);
    g.setFont (theme::display (19.0f).withExtraKerningFactor (0.06f));
    g.drawText (name.toUpperCase(), 14, 12, juce::jmax (width - 28, 0), juce::jmax (nameHeight, 0), juce::Justification::centredLeft, true);
    g.fillRect (14, 12 + nameHeight + 3, 34, 2);

    const auto mark = getVelocityMarkArea();
    if (! mark.isEmpty())
    {
        g.setColour (theme::verdigris); // as VEL's range bar
        g.fillRect (mark);
        g.setColour (theme::paper);
        g.setFont (velocityMarkFont (*this));
        g.drawFittedText (velocityMark, mark, juce::Justification::centred, 1, OrrinthLookAndFeel::leastFittedWidth);
    }

    g.setColour (theme::ink20);
    g.setFont (roleLineFont (*this));
    // The subtitle ends 6 px before the mark, or at the 14 px side margin when there is none, and
    // is cut with an ellipsis if it is longer.
    const auto subtitleRight = mark.isEmpty() ? width - 14 : mark.getX() - 6;
    g.drawText (subtitle, 14, 12 + nameHeight + 7, juce::jmax (subtitleRight - 14, 0), juce::jmax (headerHeight - nameHeight - 7, 0),
                juce::Justification::centredLeft, true);
}

// Right on the subtitle's line, as wide as its words; nothing for the whole scale.
juce::Rectangle<int> SlotComponent::getVelocityMarkArea() const
{
    if (velocityMark.isEmpty())
        return {};
    // Repeats the header arithmetic of paintHeader, so a change to the heights or offsets there
    // has to be made here as well. Once no height is left the rectangle counts as empty, and
    // paintHeader leaves the mark out.
    const auto nameHeight = juce::jmin (getHeight() - 24, 19);
    const auto height = juce::jlimit (0, 14, juce::jmin (getHeight() - 24, 40) - nameHeight - 7);
    // The 8 px extra leave 4 px on either side of the centred words.
    const auto width = juce::roundToInt (velocityMarkFont (*this).getStringWidthFloat (velocityMark)) + 8;
    return { getWidth() - 14 - width, 12 + nameHeight + 7, width, height };
}

// The box is also the drop target and the browse button: its dashed edge takes the slot's
// colour, thicker, while a file hovers over it.
void SlotComponent::paintWaveBox (juce::Graphics& g, bool loaded)
{
    g.setColour (theme::ink.withAlpha (0.45f));
    g.fillRect (waveArea);

    juce::Path edge;
    // Pulled in by half a pixel, so a 1 px line centred on the edge covers whole pixels and stays
    // inside the box.
    edge.addRectangle (waveArea.toFloat().reduced (0.5f));
    const float dashes[] = { 4.0f, 4.0f };
    juce::Path dashed;
    // The result is the outline of the dashes as a shape, which is why it is filled below and not
    // stroked.
    juce::PathStrokeType (dragOver ? 1.6f : 1.0f).createDashedStroke (dashed, edge, dashes, 2);
    g.setColour (dragOver || loaded ? colour : theme::paper.withAlpha (0.2f));
    g.fillPath (dashed);
}

// Draws the waveform one pixel column at a time against the shared view window, then the onset
// marker over it.
void SlotComponent::paintSampleView (juce::Graphics& g, const TimelinePeaks& timeline)
{
    const auto left = waveArea.getX() + 8;
    const auto top = waveArea.getY() + 14;
    // At least one column, because the width is a divisor in the loop below.
    const auto plotWidth = waveArea.getWidth() - 16 < 2 ? 1 : waveArea.getWidth() - 16;
    const auto plotHeight = juce::jmax (waveArea.getHeight() - 28, 0);
    const auto middle = (float) (top + plotHeight / 2);
    const auto windowMs = processor.slots().getViewWindowMs();

    // A faint line every 100 ms, so layers can be lined up by eye.
    g.setColour (theme::text.withAlpha (0.12f));
    for (double t = 100.0; t < windowMs; t += 100.0)
        g.drawVerticalLine (left + (int) (t / windowMs * plotWidth), (float) top, (float) (top + plotHeight));

    for (int c = 0; c < plotWidth; ++c)
    {
        // Each column stands for its own slice of time: with 200 columns over 400 ms, column 10
        // covers 20 to 22 ms.
        const auto column = timeline.column (c * windowMs / plotWidth, (c + 1) * windowMs / plotWidth);
        if (column.span == TimelinePeaks::Span::before)
            continue;
        // Time only grows from column to column, so once past the sample's end nothing further can
        // be drawn. Columns before its start are merely skipped.
        if (column.span == TimelinePeaks::Span::after)
            break;

        theme::drawPeakColumn (g, left + c, middle, column.peak, plotHeight, colour);
    }

    const auto onsetMs = timeline.onsetMs();
    // An onset at or past the window's end has no place in the plot and gets no marker.
    if (onsetMs < windowMs)
    {
        const auto x = (float) left + (float) plotWidth * (float) (onsetMs / windowMs);
        const auto y = (float) top;
        g.setColour (theme::text.withAlpha (0.9f));
        g.fillRect (x, y - 3.0f, 1.6f, (float) plotHeight + 6.0f);
        juce::Path marker;
        // The tip is at x + 0.8, the middle of the 1.6 px line, and points down at it from just
        // above the plot.
        marker.addTriangle (x - 3.2f, y - 6.5f, x + 4.8f, y - 6.5f, x + 0.8f, y - 1.0f);
        g.fillPath (marker);
    }
}

void SlotComponent::paintSampleName (juce::Graphics& g)
{
    const auto nameArea = juce::jmax (waveArea.getHeight() - 12, 0);
    const auto lineHeight = juce::jmin (nameArea, 14);
    g.setColour (theme::paper);
    g.setFont (roleLineFont (*this));
    // Beside the takes' row while it shows, so neither covers the other.
    const auto right = takeRow.isVisible() ? takeRow.getX() - 4 : waveArea.getRight() - 6;
    g.drawText (processor.slots().getSlotSampleName (slot),
                waveArea.getX() + 6, waveArea.getY() + nameArea - lineHeight + 6,
                juce::jmax (right - waveArea.getX() - 6, 0), lineHeight, juce::Justification::centred, true);
}

// The detected note, top right, leaving room for the clear button beside it.
void SlotComponent::paintNoteBadge (juce::Graphics& g)
{
    const auto note = processor.slots().getSlotPitchText (slot);
    if (note.isEmpty())
        return;

    const auto font = OrrinthLookAndFeel::keptLegible (theme::monoSemi (theme::typesize::small).withExtraKerningFactor (0.1f), *this);
    const auto text = note.toUpperCase();
    // Never below 18, so that the width limit of inner - 18 below cannot turn negative.
    const auto inner = waveArea.getWidth() - 16 < 19 ? 18 : waveArea.getWidth() - 16;
    const auto width = juce::jmin (inner - 18, juce::roundToInt (font.getStringWidthFloat (text)) + 14);
    const auto height = juce::jmin (juce::jmax (waveArea.getHeight() - 16, 0), 12);
    // In a box 200 px wide, inner is 184 and the badge ends at 174, which leaves 26 px on its
    // right for the cross.
    const juce::Rectangle<int> badge (waveArea.getX() + inner - width - 10, waveArea.getY() + 8, width, height);

    g.setColour (theme::ink95.withAlpha (0.85f));
    g.fillRect (badge);
    // Compared with the text as delivered, not with the upper-case copy that is drawn.
    g.setColour (note == "unpitched" ? theme::ink20 : theme::paper);
    g.setFont (font);
    g.drawFittedText (text, badge, juce::Justification::centred, 1, OrrinthLookAndFeel::leastFittedWidth);
}

void SlotComponent::paintMissing (juce::Graphics& g)
{
    const auto box = waveArea.toFloat();
    {
        // Limits the clipping to the hatching; the text below is drawn with the clip region
        // restored.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (waveArea.reduced (1));
        g.setColour (theme::warn.withAlpha (0.12f));
        // Each line rises to the right by the full box height, so the first starts one height left
        // of the box. Starting at the box's own edge would leave the upper left corner bare.
        for (auto o = box.getX() - box.getHeight(); o < box.getRight(); o += 9.0f)
            g.drawLine (o, box.getBottom(), o + box.getHeight(), box.getY(), 1.0f);
    }

    const auto x = waveArea.getX() + 12;
    const auto width = waveArea.getWidth() - 24;
    // Title, file name and advice share the height left between the 10 px margins, in that order
    // of priority. A box 100 px high has 80: 16 for the title, 18 for the name and 46 for the
    // advice.
    const auto titleHeight = juce::jmin (waveArea.getHeight() - 20, 16);
    const auto fileHeight = juce::jmin (waveArea.getHeight() - 20 - titleHeight, 18);
    const auto titleY = waveArea.getY() + 10;

    g.setColour (theme::paper);
    g.setFont (OrrinthLookAndFeel::keptLegible (theme::monoSemi (theme::typesize::small).withExtraKerningFactor (0.1f), *this));
    g.drawFittedText ("(!) SAMPLE MISSING", x, titleY, width, titleHeight, juce::Justification::centred, 1,
                      OrrinthLookAndFeel::leastFittedWidth);

    g.setFont (roleLineFont (*this));
    g.drawText (processor.slots().getSlotMissingName (slot), x, titleY + titleHeight, width, fileHeight,
                juce::Justification::centred, true);

    // The rest of the column, down to the box's inner margin.
    const auto restY = titleY + titleHeight + fileHeight;
    const auto restHeight = juce::jmax (waveArea.getHeight() - 20 - titleHeight - fileHeight, 0);
    g.setColour (theme::ink20);
    g.drawFittedText ("drop it here or click to find it", x, restY, width, restHeight, juce::Justification::centred, 2);
}

// Also stands in for the missing notice while a file hovers, when only the release text is shown.
void SlotComponent::paintHint (juce::Graphics& g)
{
    g.setColour (dragOver ? theme::paper : theme::ink20);
    g.setFont (theme::serifItalic (12.5f));
    // Every way to start, in an empty cauldron: a sample, a layer made from nothing, or a
    // factory formula; once something is in, the first two are enough.
    const auto hint = juce::String ("drop a sample or click to browse\nright-click to generate a layer")
                      + (processor.slots().isEmpty() ? "\nor LOAD a factory kick" : "");
    // Three lines are allowed because the hint has that many while all slots are empty.
    g.drawFittedText (dragOver ? "release to add ingredient" : hint, waveArea.reduced (10), juce::Justification::centred, 3);
}

// The arms are measured from the corner of clearBox and not from its size, so the cross is centred
// only in a box of 16 px.
void SlotComponent::paintClearButton (juce::Graphics& g)
{
    const auto x = (float) clearBox.getX(), y = (float) clearBox.getY();
    g.setColour (theme::ink20);
    g.drawLine (x + 5.0f, y + 5.0f, x + 11.0f, y + 11.0f, 1.2f);
    g.drawLine (x + 5.0f, y + 11.0f, x + 11.0f, y + 5.0f, 1.2f);
}
