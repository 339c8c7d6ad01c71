#pragma once

#include "editor/panels/GeneratePanel.h"

#include <functional>
#include <memory>

class OrrinthProcessor;

// The generate panel called out from a slot's waveform box and wired to the processor: each
// settled change goes on trial in the slot and the stack plays, as AUDITION would; GENERATE
// makes the layer the slot's sample (one undo step) and closes; closing any other way puts
// the slot back as it was. The panel and its box live here, so both go before the window.
// Message thread.
class GenerateCallOut
{
public:
    using Flash = std::function<void (const juce::String&)>;
    GenerateCallOut (OrrinthProcessor&, Flash);
    ~GenerateCallOut();

    // Opens for the slot over `anchor` (in `parent`'s space), on the slot's own settings when
    // its layer was generated, else on the last kind used here.
    void open (int slot, juce::Component& parent, juce::Rectangle<int> anchor);
    void close();
    GeneratePanel* panel() const;

private:
    void settle();

    OrrinthProcessor& processor;
    Flash flash;
    int slot = -1;
    bool settled = true; // the trial is over: generated, or the slot put back
    generate::Kind lastKind = generate::Kind::sub;
    std::unique_ptr<GeneratePanel> content;
    std::unique_ptr<juce::CallOutBox> box;
};
