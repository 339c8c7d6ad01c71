#include "editor/widgets/OutputMeterBar.h"

#include "editor/theme/ThemePalette.h"
#include "metering/OutputMeter.h"

#include <cmath>

namespace
{
// The trough's and the unlit clip mark's outline: light enough to stand out 3:1 from the
// header's ink at 1x, so the meter and its mark are seen before anything plays.
const auto rim = theme::ink20.withAlpha (0.75f);
constexpr float markHeight = 8.0f, markGap = 2.0f;
} // namespace

OutputMeterBar::OutputMeterBar (OutputMeter& m) : meter (m)
{
    setTitle ("output meter");
    setTooltip ("Output level: peak with hold. The mark on top lights when the kick goes over 0 dBFS; click to clear it");
    setRepaintsOnMouseActivity (false);
}

OutputMeterBar::~OutputMeterBar() = default;

void OutputMeterBar::setClock (Clock c)
{
    clock = std::move (c);
    motion = {};
    motion.lastUpdate = clock();
}

// A hidden meter forgets what played meanwhile: coming back, it starts from silence rather
// than showing the fall of a hit long gone.
void OutputMeterBar::showingChanged (bool isShowing)
{
    if (isShowing)
    {
        meter.takePeak();
        motion = {};
        motion.lastUpdate = clock();
        update();
    }
    else
    {
        ticker.stop();
    }
}

void OutputMeterBar::setReduction (Reduction source)
{
    reduction = std::move (source);
}

void OutputMeterBar::update()
{
    const auto before = motion;
    const auto wasLit = clipLit;
    const auto reductionBefore = reductionShown;
    motion.update (meter.takePeak(), clock());
    clipLit = meter.hasClipped();
    const auto taken = reduction != nullptr ? reduction() : 0.0f;
    reductionShown = std::max (std::isfinite (taken) ? taken : 0.0f, reductionShown - 0.5f);
    if (reductionShown < 0.05f)
        reductionShown = 0.0f;

    // Repaint only when a line would move by a pixel or the clip mark changed.
    const auto bar = barArea();
    const auto moved = [&] (float a, float b) { return std::abs (levelToY (a, bar) - levelToY (b, bar)) >= 0.5f; };
    if (clipLit != wasLit || moved (before.barDb, motion.barDb) || moved (before.holdDb, motion.holdDb)
        || reductionShown != reductionBefore)
        repaint();

    if (ticker.ownerShowing (juce::Time::getMillisecondCounterHiRes()))
        ticker.start (motion.isMoving() || reductionShown > 0.0f ? movingHz : restingHz);
}

juce::String OutputMeterBar::overshootText (float highestPeak)
{
    if (! (highestPeak > 1.0f))
        return {};
    const auto over = juce::String (20.0f * std::log10 (highestPeak), 1);
    return "The last hits peaked at +" + over + " dBFS, " + over
           + " dB over full scale: lower MASTER by that much to play them clean";
}

juce::Rectangle<float> OutputMeterBar::clipMarkArea() const noexcept
{
    return getLocalBounds().toFloat().removeFromTop (markHeight);
}

juce::Rectangle<float> OutputMeterBar::barArea() const noexcept
{
    return getLocalBounds().toFloat().withTrimmedTop (markHeight + markGap);
}

float OutputMeterBar::levelToY (float db, juce::Rectangle<float> bar) const noexcept
{
    const auto inner = bar.reduced (1.0f);
    const auto proportion = juce::jlimit (0.0f, 1.0f, (db - MeterBallistics::floorDb) / (topDb - MeterBallistics::floorDb));
    return inner.getBottom() - proportion * inner.getHeight();
}

void OutputMeterBar::paint (juce::Graphics& g)
{
    const auto bar = barArea();
    g.setColour (theme::ink95);
    g.fillRoundedRectangle (bar, 1.5f);
    g.setColour (rim);
    g.drawRoundedRectangle (bar.reduced (0.5f), 1.5f, 1.0f);

    // The bar: gold up to full scale, pink for what goes over it.
    const auto inner = bar.reduced (1.0f);
    const auto zeroY = levelToY (0.0f, bar);
    const auto topY = levelToY (motion.barDb, bar);
    if (topY < inner.getBottom())
    {
        g.setColour (theme::goldC);
        g.fillRect (inner.withTop (juce::jmax (topY, zeroY)));
        if (topY < zeroY)
        {
            g.setColour (theme::pink);
            g.fillRect (inner.withTop (topY).withBottom (zeroY));
        }
    }
    if (motion.holdDb > MeterBallistics::floorDb)
    {
        g.setColour (motion.holdDb > 0.0f ? theme::pinkLite : theme::goldLite);
        g.fillRect (inner.withTop (levelToY (motion.holdDb, bar) - 0.5f).withHeight (1.0f));
    }

    // The safety limiter's reduction hangs from the top of the trough, on the bar's own scale.
    if (reductionShown > 0.0f)
    {
        const auto depth = inner.getHeight() * juce::jmin (1.0f, reductionShown / (topDb - MeterBallistics::floorDb));
        g.setColour (theme::verdigris);
        g.fillRect (inner.withHeight (juce::jmax (1.0f, depth)));
    }

    // The 0 dBFS tick, across the trough so it reads over the bar as well.
    g.setColour (theme::ink20.withAlpha (0.8f));
    g.fillRect (bar.getX(), zeroY - 0.5f, bar.getWidth(), 1.0f);

    const auto mark = clipMarkArea();
    g.setColour (clipLit ? theme::pink : theme::ink95);
    g.fillRoundedRectangle (mark, 1.5f);
    g.setColour (clipLit ? theme::pinkLite : rim);
    g.drawRoundedRectangle (mark.reduced (0.5f), 1.5f, 1.0f);
}

void OutputMeterBar::mouseDown (const juce::MouseEvent&)
{
    meter.clearClip();
    motion.holdDb = motion.barDb;
    update();
    repaint();
}
