#include "editor/theme/FocusMarks.h"

namespace focusmarks
{
namespace
{
bool keyboard = false;

void setKeyboard (bool used)
{
    if (keyboard == used)
        return;
    keyboard = used;
    // The focused control draws its mark, or stops drawing it, at once.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->repaint();
}
} // namespace

bool showFor (const juce::Component& c, bool orChild)
{
    return keyboard && c.hasKeyboardFocus (orChild);
}

void keyboardUsed() { setKeyboard (true); }
void mouseUsed() { setKeyboard (false); }

Watch::Watch (juce::Component& w) : window (w) { window.addMouseListener (this, true); }
Watch::~Watch() { window.removeMouseListener (this); }

void Watch::mouseDown (const juce::MouseEvent&) { mouseUsed(); }
} // namespace focusmarks
