/*
 * Runs a timed transition over whatever lies beneath it. Starting it rolls a fresh set of puffs
 * and a timer; each tick turns measured time into a progress from 0 to 1, and painting works out
 * the whole picture from that progress and the puffs' fixed values. No puff is moved in place, so
 * skipped or repeated frames cause no drift. The callback runs on the way, and reaching 1 stops
 * the timer and hides the component.
 */
#include "editor/cauldron/SmokeOverlay.h"

#include "editor/theme/ThemePalette.h"

SmokeOverlay::SmokeOverlay()
{
    // Takes clicks for itself and its children, so the pages underneath stay untouchable.
    setInterceptsMouseClicks (true, true);
    setVisible (false);
}

SmokeOverlay::~SmokeOverlay() = default;

void SmokeOverlay::begin (std::function<void()> callback)
{
    begin (std::move (callback), juce::Random::getSystemRandom());
}

void SmokeOverlay::begin (std::function<void()> callback, juce::Random& r)
{
    onMid = std::move (callback);
    midFired = false;
    progress = 0.0f;
    shown = 0.0;

    // One draw per field, in field order.
    for (auto& p : puffs)
    {
        p.x0 = 0.32f + 0.36f * r.nextFloat();
        p.y0 = 0.70f + 0.25f * r.nextFloat();
        p.vx = (r.nextFloat() - 0.5f) * 0.3f;
        p.vy = -(0.25f + 0.55f * r.nextFloat());
        p.r0 = 0.05f + 0.10f * r.nextFloat();
        p.rg = 0.10f + 0.20f * r.nextFloat();
        p.grey = 0.04f + 0.12f * r.nextFloat();
        p.delay = 0.25f * r.nextFloat();
    }

    setVisible (true);
    toFront (false);
    // Taken before the timer starts, so the first tick measures from this moment and not from an
    // older run.
    lastFrameAt = juce::Time::getMillisecondCounterHiRes();
    startTimer (juce::roundToInt (frameSeconds * 1000.0));
}

void SmokeOverlay::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    const auto elapsed = (now - lastFrameAt) * 0.001;
    lastFrameAt = now;
    advance (elapsed);
}

void SmokeOverlay::advance (double elapsed)
{
    // Within a microsecond of the end counts as the end, so frames that add up to 1.5 s in
    // floating point still land exactly on 1.
    shown += juce::jmax (0.0, elapsed);
    progress = shown >= seconds - 1.0e-6 ? 1.0f : (float) (shown / seconds);

    // A slow frame may jump well past 0.45, even straight to 1, and still runs the callback; the
    // flag keeps later frames from running it again.
    if (! midFired && progress >= midProgress)
    {
        midFired = true;
        if (onMid != nullptr)
            onMid();
    }

    if (progress >= 1.0f)
    {
        stopTimer();
        setVisible (false);
    }
    repaint();
}

void SmokeOverlay::setProgress (float p)
{
    progress = juce::jlimit (0.0f, 1.0f, p);
    // Kept in step with the progress, so a later advance() goes on from here.
    shown = progress * seconds;
    setVisible (progress < 1.0f);
    repaint();
}

void SmokeOverlay::paint (juce::Graphics& g)
{
    const auto p = progress;
    // Climbs in a straight line to 0.85 at half time and falls back the same way: progress 0.25
    // gives 0.425, 0.5 gives 0.85, 0.75 gives 0.425.
    const auto veil = juce::jmin (0.85f, p < 0.5f ? 1.7f * p : juce::jmax (0.0f, 1.7f * (1.0f - p)));
    g.fillAll (juce::Colours::black.withAlpha (veil));

    const auto w = (float) getWidth(), h = (float) getHeight();
    for (int i = 0; i < numPuffs; ++i)
    {
        const auto& puff = puffs[(size_t) i];
        // A puff's own life runs from its delay to the end of the smoke, so all end together:
        // delay 0.2 at progress 0.6 gives 0.4 / 0.8 = 0.5. Delays stay below about 0.25, so the
        // divisor can't reach zero.
        const auto t = juce::jlimit (0.0f, 1.0f, (p - puff.delay) / (1.0f - puff.delay));
        if (t <= 0.0f)
            continue;

        // Full strength comes at t = 0.3, then a slower fade to nothing at 1; t = 0.65 gives 0.5.
        const auto fade = t < 0.3f ? t / 0.3f : 1.0f - (t - 0.3f) / 0.7f;
        const auto x = (puff.x0 + puff.vx * t) * w;
        const auto y = (puff.y0 + puff.vy * t) * h;

        // Indices 0, 5, 10 up to 40 are sparks, nine of the 42. Their radius is in pixels, about
        // 1.9 to 2.7, and doesn't grow with the page.
        if (i % 5 == 0)
        {
            // A spark: small, gold, rising a little faster than the smoke around it.
            const auto r = 8.0f * puff.r0 + 1.5f;
            g.setColour (theme::gold.withAlpha (0.85f * fade));
            g.fillEllipse (x - r, y - 20.0f * t - r, 2.0f * r, 2.0f * r);
        }
        else
        {
            const auto r = (puff.r0 + puff.rg * t) * w;
            g.setColour (juce::Colour::greyLevel (puff.grey).withAlpha (0.75f * fade));
            g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
        }
    }
}
