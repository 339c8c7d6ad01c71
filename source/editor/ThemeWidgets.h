#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace theme
{
// The tool-row look: a faint gold wash as the button's own colour and paper text. The look and
// feel fills only an exactly gold button, so this one is drawn as an outlined, transparent
// button that darkens under the mouse.
void styleToolButton (juce::TextButton&);
} // namespace theme
