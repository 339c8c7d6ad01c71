#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The short smoke that covers the change from the cauldron page to the result page: a dark
// veil with rising grey puffs and a few gold sparks, for 1.5 s of real time whatever the frame
// rate (a busy machine shows fewer frames, never a longer smoke). While it shows it takes every
// click, so nothing underneath can be pressed mid-change.
class SmokeOverlay : public juce::Component,
                     private juce::Timer
{
public:
    struct Puff
    {
        float x0;    // start x, fraction of the width
        float y0;    // start y, fraction of the height
        float vx;    // x travel over the puff's life, fraction of the width
        float vy;    // y travel, fraction of the height
        float r0;    // start radius, fraction of the width
        float rg;    // radius growth, fraction of the width
        float grey;  // grey level of the smoke
        float delay; // progress at which the puff starts
    };

    static constexpr int numPuffs = 42;
    static constexpr double seconds = 1.5;
    static constexpr double frameSeconds = 1.0 / 30.0; // the timer's period
    static constexpr float midProgress = 0.45f;

    SmokeOverlay();
    ~SmokeOverlay() override;

    // Starts the smoke with fresh puffs; onMid runs once, under the thickest smoke.
    void begin (std::function<void()> onMid);
    // The same with puffs from a given generator, so pictures and tests repeat exactly.
    void begin (std::function<void()> onMid, juce::Random&);

    // A frame, moved on by the time that really passed since the one before.
    void timerCallback() override;
    // A frame that moves the smoke on by `elapsed` seconds: the timer's, and tests' own steps.
    void advance (double elapsed);
    void paint (juce::Graphics&) override;

    // Shows the smoke at any moment of its run, for pictures; the callback is not involved.
    void setProgress (float);

    float getProgress() const noexcept { return progress; }
    bool hasMidFired() const noexcept { return midFired; }
    bool isRunning() const noexcept { return isTimerRunning(); }
    const std::array<Puff, numPuffs>& getPuffs() const noexcept { return puffs; }

private:
    std::array<Puff, numPuffs> puffs {};
    float progress = 0.0f;
    double shown = 0.0;       // seconds of smoke so far
    double lastFrameAt = 0.0; // the millisecond counter, when the last frame ran
    bool midFired = false;
    std::function<void()> onMid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmokeOverlay)
};
