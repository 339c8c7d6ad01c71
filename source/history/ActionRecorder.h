#pragma once

#include "history/RecipeHistory.h"

#include <functional>
#include <vector>

// Turns a producer's actions into history steps. An action is a scope (a tool, a load, a lock
// click: begun and ended in code, nested scopes belonging to the outermost) or the parameter
// gestures open at one time (a knob held from mouse down to mouse up); each becomes one step,
// named after what opened it. A notch on one control that follows the last notch on the same
// control within a short pause grows that step instead of adding one, so a wheel spun notch by
// notch is one step and does not push older work out of the bounded history; any other gesture
// (a drag, a double-click, a typed value) is a step of its own.
//
// Nothing can leave it stuck: a scope that fails to begin counts as never begun, ending never
// throws, a gesture is known by its parameter (a second start or a stray end changes nothing),
// and discard() forgets whatever is open. Message thread, as the history it writes.
class ActionRecorder
{
public:
    using Capture = std::function<RecipeMoment()>;
    using Clock = std::function<juce::uint32()>; // milliseconds, counting up

    static constexpr juce::uint32 mergePauseMs = 700;

    ActionRecorder (RecipeHistory&, Capture, Clock = {});

    // Message thread. A scope's start captures the recipe as it stands when nothing is open yet;
    // should that capture throw, the recorder stays as it was.
    void beginScope (const juce::String& name);
    void endScope() noexcept;
    bool inScope() const noexcept { return scopes > 0; }

    // Message thread. Marks the gestures begun while it lives as notches (a wheel notch, an arrow
    // press): only a notch grows the step an earlier notch on the same control made. A drag, a
    // double-click or a typed value begins without one and is always a step of its own.
    class Notch
    {
    public:
        Notch() noexcept { ++depth; }
        ~Notch() { --depth; }
        static bool open() noexcept { return depth > 0; }

    private:
        inline static int depth = 0;
        JUCE_DECLARE_NON_COPYABLE (Notch)
    };

    // Message thread. Gestures begun inside a scope are the scope's own edits and not tracked.
    void gestureStarted (int parameter, const juce::String& name);
    void gestureEnded (int parameter) noexcept;
    const std::vector<int>& openGestures() const noexcept { return gestures; }

    // Message thread. Forgets the open action: nothing it did becomes a step. Scopes still
    // running keep counting, so their ends stay balanced.
    void discard() noexcept;

private:
    bool open() const noexcept { return scopes > 0 || ! gestures.empty(); }
    void start (const juce::String& name);
    void finish() noexcept;

    RecipeHistory& history;
    Capture capture;
    Clock clock;

    int scopes = 0;
    std::vector<int> gestures;
    juce::String name;
    std::unique_ptr<RecipeMoment> before;

    // The notch now open, and the last step a lone notch made: a notch that follows it on the
    // same control within the pause grows it. -1 for any other action.
    int loneParameter = -1;
    juce::uint32 startedAt = 0;
    int lastLoneParameter = -1;
    juce::uint32 lastEndedAt = 0;
    juce::uint64 lastLoneStep = 0;
};
