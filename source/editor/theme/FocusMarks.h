#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Whether the focused control shows its gold focus mark: once the keyboard is used in an
// editor window (Tab, the arrows, Space, Return), and not after a mouse press, as desktop
// toolkits do; a mark left by a click would read as a selected state. One state for the
// process, shared by every editor window. Message thread.
namespace focusmarks
{
// True when `c` (or, with `orChild`, something inside it) has the keyboard focus and marks show.
bool showFor (const juce::Component& c, bool orChild = false);

// A key went to an editor window: marks show from now on.
void keyboardUsed();
// A mouse button went down anywhere: marks hide until the keyboard is used again.
void mouseUsed();

// Hears every mouse press in an editor window and what it holds (its call-outs are inside it);
// each editor holds one. Not a listener on the whole desktop: that would have the framework ask
// the X server where the pointer is ten times a second for as long as the editor lives.
class Watch : private juce::MouseListener
{
public:
    explicit Watch (juce::Component& window);
    ~Watch() override;

private:
    void mouseDown (const juce::MouseEvent&) override;

    juce::Component& window;

    JUCE_DECLARE_NON_COPYABLE (Watch)
};
} // namespace focusmarks
