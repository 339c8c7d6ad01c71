#pragma once

#include "editor/cauldron/CauldronGlow.h"
#include "editor/cauldron/CauldronStill.h"
#include "editor/cauldron/CauldronWaves.h"
#include "editor/widgets/FrameTicker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class OrrinthProcessor;

// The living picture of the stack: a brew in the mixed colours of the loaded ingredients, their
// waveforms floating on it, bubbles, steam, sparks and circling glyphs; it flashes on every
// played kick, swirls after a transmute and plays a short pour for every new ingredient. It
// only reads the processor; a click on the vessel asks for the kick (onClick), and its tooltip
// says so.
class CauldronComponent : public juce::Component,
                          public juce::SettableTooltipClient
{
public:
    struct Bubble
    {
        float x;     // 0..1 across the brew
        float y;     // 1 at the bottom of the brew, 0 at its top
        float size;  // radius in design units, before the 1.6 factor
        float speed; // rise rate
        float phase; // radians; offsets the sideways wobble
    };

    struct Pour
    {
        float age;   // seconds since the pour began
        int kind;    // 0 vapour, 1 rings, 2 droplets, 3 sparkles
        juce::Colour colour;
    };

    static constexpr int numBubbles = 8;
    static constexpr int maxPours = 4;
    static constexpr float pourLifetime = 1.6f;
    static constexpr float splashAge = 0.58f;
    static constexpr float tickSeconds = 1.0f / 30.0f;

    explicit CauldronComponent (OrrinthProcessor&);
    // The same with a fixed seed, so bubbles and pour effects repeat from run to run (pictures
    // and tests); the plug-in itself seeds at random.
    CauldronComponent (OrrinthProcessor&, juce::int64 seed);
    ~CauldronComponent() override;

    // Restarts the generator from a seed and rolls the bubbles again, as the seeded
    // constructor does: for pictures of a cauldron that a page built with a random seed.
    void reseed (juce::int64 seed);

    // A new ingredient: a pour with a random splash effect, unless four are already running.
    void pour (juce::Colour);
    // A pour already under way, with a chosen effect; also ignored beyond four.
    void addPour (const Pour&);
    // The brew swirls, then settles.
    void stir();

    // Frames come 30 times a second while showing, on the window's own refresh; each moves the
    // animation on by the time that really passed since the last one (at most a quarter of a
    // second), so a busy machine drops frames rather than slowing the animation down.
    void frame (double secondsSinceLast);
    // One frame that moves the animation on by `seconds`: the timer's, and tests' own steps.
    void advance (float seconds);
    void paint (juce::Graphics&) override;

    // A click on the vessel (the pot, its handle and legs); the rest of the component lets
    // clicks through.
    std::function<void()> onClick;
    bool hitTest (int x, int y) override;
    void mouseUp (const juce::MouseEvent&) override;

    // Everything a frame can change lies in here (the brew, rings, glyphs, glow, steam and
    // pours); the rest of the component never changes between frames, so only this is repainted.
    juce::Rectangle<int> animatedArea() const;

    // What lies behind the cauldron in the window, painted in the cauldron's coordinates. With it
    // the cauldron is opaque: it keeps what never moves as one still picture, and the window
    // behind is not painted again for every frame. Message thread.
    void setBackdrop (CauldronStill::Backdrop);
    // The window behind changed how it looks: the still picture is made again. Message thread.
    void backdropChanged() noexcept { still.invalidate(); }

    // Sets the clock and the flash and swirl levels, so a picture can show any moment.
    void setAnimationState (float time, float pulseLevel, float stirLevel);

    float getAnimTime() const noexcept { return animTime; }
    float getPulse() const noexcept { return pulse; }
    float getStirAmount() const noexcept { return stirAmount; }
    const std::vector<Pour>& getPours() const noexcept { return pours; }
    const std::array<Bubble, numBubbles>& getBubbles() const noexcept { return bubbles; }
    bool isAnimating() const noexcept { return ticker.isRunning(); }
    FrameTicker& getTicker() noexcept { return ticker; }

private:
    void showingChanged (bool showing);
    juce::Point<float> deviceOrigin (float pixelScale) const;

    OrrinthProcessor& processor;
    std::array<Bubble, numBubbles> bubbles {};
    std::vector<Pour> pours;
    float animTime = 0.0f;
    float pulse = 0.0f;
    float stirAmount = 0.0f;
    int lastTriggerCount = 0;
    juce::Random rng;
    CauldronGlow glow;
    CauldronStill still;
    CauldronWaves waves;
    FrameTicker ticker { *this, [this] (double seconds) { frame (seconds); }, [this] (bool showing) { showingChanged (showing); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CauldronComponent)
};
