#include "editor/cauldron/CauldronComponent.h"

#include "editor/cauldron/CauldronDesign.h"
#include "plugin/PluginProcessor.h"

#include <algorithm>
#include <cmath>

CauldronComponent::CauldronComponent (OrrinthProcessor& p) : CauldronComponent (p, juce::Random().nextInt64())
{
}

CauldronComponent::CauldronComponent (OrrinthProcessor& p, juce::int64 seed)
    : processor (p)
{
    setInterceptsMouseClicks (true, false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip ("Click the cauldron to hear the kick as it stands, as AUDITION plays it");
    reseed (seed);
    lastTriggerCount = processor.engine().triggerCount();
}

void CauldronComponent::reseed (juce::int64 seed)
{
    rng.setSeed (seed);
    for (auto& b : bubbles)
    {
        b.x = rng.nextFloat();
        b.y = rng.nextFloat();
        b.size = 1.5f + 3.0f * rng.nextFloat();
        b.speed = 0.15f + 0.5f * rng.nextFloat();
        b.phase = 6.28f * rng.nextFloat();
    }
}

CauldronComponent::~CauldronComponent() = default;

// The animation runs only while it can be seen. Kicks played while hidden are forgotten on
// return, so coming back to the page does not flash for a hit long gone.
void CauldronComponent::showingChanged (bool showing)
{
    if (showing)
    {
        lastTriggerCount = processor.engine().triggerCount();
        ticker.start (1.0 / tickSeconds);
    }
    else
    {
        ticker.stop();
    }
}

void CauldronComponent::pour (juce::Colour colour)
{
    if ((int) pours.size() < maxPours)
        pours.push_back ({ 0.0f, rng.nextInt (4), colour });
}

// Further pours are dropped rather than queued: a burst of drops would otherwise keep the
// cauldron pouring long after the user stopped.
void CauldronComponent::addPour (const Pour& p)
{
    if ((int) pours.size() < maxPours)
        pours.push_back (p);
}

void CauldronComponent::stir()
{
    stirAmount = 1.0f;
}

void CauldronComponent::setAnimationState (float time, float pulseLevel, float stirLevel)
{
    animTime = time;
    pulse = juce::jlimit (0.0f, 1.0f, pulseLevel);
    stirAmount = juce::jlimit (0.0f, 1.0f, stirLevel);
}

void CauldronComponent::frame (double secondsSinceLast)
{
    advance ((float) juce::jlimit (0.0, 0.25, secondsSinceLast));
}

// The decays and speeds are set per 1/30 s frame; a frame of another length takes them to its
// power (a whole frame gives exactly the per-frame figures).
void CauldronComponent::advance (float seconds)
{
    const auto frames = seconds / tickSeconds;
    animTime += seconds;
    pulse *= std::pow (0.9f, frames);
    stirAmount *= std::pow (0.95f, frames);

    // Any number of kicks since the last tick give one flash, never a brighter one.
    const auto count = processor.engine().triggerCount();
    if (count != lastTriggerCount)
    {
        lastTriggerCount = count;
        pulse = 1.0f;
    }

    const auto speedFactor = 1.0f + 2.0f * pulse + 3.0f * stirAmount;
    for (auto& b : bubbles)
    {
        b.y -= b.speed * speedFactor / 60.0f * frames;
        if (b.y < 0.0f)
        {
            b.y = 1.0f;
            b.x = rng.nextFloat();
            b.size = 1.0f + 2.2f * rng.nextFloat();
        }
    }

    for (auto& p : pours)
    {
        const auto before = p.age;
        p.age += seconds;
        if (before < splashAge && p.age >= splashAge)
            pulse = juce::jmax (pulse, 0.6f);
    }
    pours.erase (std::remove_if (pours.begin(), pours.end(), [] (const Pour& p) { return p.age > pourLifetime; }),
                 pours.end());

    if (ticker.ownerShowing (juce::Time::getMillisecondCounterHiRes()))
        repaint (animatedArea());
}

bool CauldronComponent::hitTest (int x, int y)
{
    return cauldron::vesselBounds (DesignBox::fit ((float) getWidth(), (float) getHeight())).contains ((float) x, (float) y);
}

void CauldronComponent::mouseUp (const juce::MouseEvent& e)
{
    if (onClick != nullptr && e.mods.isLeftButtonDown() && e.mouseWasClicked())
        onClick();
}

juce::Rectangle<int> CauldronComponent::animatedArea() const
{
    // The widest things drawn are the glow (-40 to 380 across) and the outer ring (170 +- 172);
    // two design units more on each side cover the strokes' widths and antialiasing.
    const auto b = DesignBox::fit ((float) getWidth(), (float) getHeight());
    const auto left = (int) std::floor (b.x (-42.0f)) - 1;
    const auto right = (int) std::ceil (b.x (382.0f)) + 1;
    return juce::Rectangle<int> (left, 0, right - left, getHeight()).getIntersection (getLocalBounds());
}

void CauldronComponent::setBackdrop (CauldronStill::Backdrop backdrop)
{
    setOpaque (backdrop != nullptr);
    still.setBackdrop (std::move (backdrop));
    repaint();
}

// Where the component's top-left lands in the window's pixels, for a context that paints it
// `pixelScale` pixels to the unit.
juce::Point<float> CauldronComponent::deviceOrigin (float pixelScale) const
{
    const auto* top = getTopLevelComponent();
    const auto atTop = top->getLocalPoint (this, juce::Point<float>());
    const auto toTop = juce::Component::getApproximateScaleFactorForComponent (this);
    return atTop * (pixelScale * juce::Desktop::getInstance().getGlobalScaleFactor() / juce::jmax (0.01f, toTop));
}

void CauldronComponent::paint (juce::Graphics& g)
{
    const CauldronFrame frame { DesignBox::fit ((float) getWidth(), (float) getHeight()), animTime, pulse,
                                mixBrew (processor, animTime, stirAmount, pulse) };
    if (getWidth() < 60 || getHeight() < 60)
    {
        still.paintBehind (g);
        return;
    }

    const auto k = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto grid = PixelGrid::at (k, deviceOrigin (k));
    const auto stillPainted = still.paint (g, frame, { getWidth(), getHeight() }, grid, glow);
    if (! stillPainted)
    {
        still.paintBehind (g);
        cauldron::paintBackdrop (g, frame, glow);
        cauldron::paintVessel (g, frame.box);
    }
    cauldron::paintBrewSurface (g, frame);
    cauldron::paintInBrew (g, frame, processor, bubbles, waves, stillPainted ? &grid : nullptr);
    cauldron::paintAbove (g, frame);
    for (const auto& p : pours)
        cauldron::paintPour (g, frame, p);
}
