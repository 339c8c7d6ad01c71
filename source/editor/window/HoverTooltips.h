#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Tooltips for a window, served by the framework's TooltipWindow, which exists only while the
// pointer is over one of the process's windows. That window checks the pointer eight times a
// second, and the desktop's pointer watch it starts asks the X server where the pointer is ten
// times a second; a window no one points at has nothing to show, so it should not keep waking
// for it. Message thread.
class HoverTooltips : private juce::MouseListener,
                      private juce::AsyncUpdater
{
public:
    HoverTooltips (juce::Component& owner, int millisecondsBeforeTip);
    ~HoverTooltips() override;

    bool isWatching() const noexcept { return window != nullptr; }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void handleAsyncUpdate() override;

    juce::Component& owner;
    const int delayMs;
    std::unique_ptr<juce::TooltipWindow> window;
};
