#pragma once

#include "editor/widgets/FrameTicker.h"
#include "metering/MeterBallistics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class OutputMeter;

// The slim output meter beside MASTER: a bar for the peak with a hold line, a 0 dBFS tick, and
// above it a clip mark that stays lit from the first sample over full scale until it is clicked.
// It reads the processor's OutputMeter on its own clock, only while it is on screen, quickly
// while the bar moves and slowly while all is silent.
class OutputMeterBar : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    static constexpr int movingHz = 30, restingHz = 8;
    static constexpr float topDb = 6.0f; // the bar's scale runs from the floor to +6 dBFS

    // Message thread. `now` gives seconds for the ballistics (a test's own clock may replace it).
    explicit OutputMeterBar (OutputMeter&);
    ~OutputMeterBar() override;

    using Clock = std::function<double()>;
    void setClock (Clock);

    // Message thread: where the bar takes the safety limiter's reduction in dB once a frame
    // (none: no reduction is shown).
    using Reduction = std::function<float()>;
    void setReduction (Reduction);
    // Message thread: the reduction the bar shows, in dB (0 for none); the deepest holds and
    // lets go by half a decibel a frame, so a short one is seen.
    float reductionDb() const noexcept { return reductionShown; }

    // Message thread: reads the meter once, as a frame does.
    void update();
    // Message thread: what the bar shows.
    const MeterBallistics& ballistics() const noexcept { return motion; }
    // Message thread: the frames it takes, none while hidden.
    FrameTicker& getTicker() noexcept { return ticker; }
    bool isClipLit() const noexcept { return clipLit; }

    // What MASTER's tooltip says about the level: how far the output went over full scale
    // since the clip mark was last cleared, or nothing when it never did.
    static juce::String overshootText (float highestPeak);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void showingChanged (bool showing);
    float levelToY (float db, juce::Rectangle<float> bar) const noexcept;
    juce::Rectangle<float> clipMarkArea() const noexcept;
    juce::Rectangle<float> barArea() const noexcept;

    OutputMeter& meter;
    MeterBallistics motion;
    bool clipLit = false;
    Reduction reduction;
    float reductionShown = 0.0f;
    Clock clock { [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; } };
    FrameTicker ticker { *this, [this] (double) { update(); }, [this] (bool s) { showingChanged (s); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputMeterBar)
};
