#include "editor/widgets/Knob.h"

#include "editor/widgets/Reveal.h"
#include "history/ActionRecorder.h"

#include <cmath>

namespace
{
// How far one notch of an ordinary wheel moves on this platform's mouse events.
constexpr float notchDelta = 50.0f / 256.0f;
} // namespace

Knob::Knob()
{
    setWantsKeyboardFocus (true);
}

void Knob::setStep (double stepInUnits)
{
    step = stepInUnits;
}

void Knob::nudge (int steps, bool fine)
{
    if (steps == 0 || ! isEnabled())
        return;
    const auto k = (double) steps * (fine ? fineFactor : 1.0);

    const auto now = getValue();
    const auto moved = [this, now] (double by)
    {
        auto to = step > 0.0 ? now + by * step
                             : proportionOfLengthToValue (juce::jlimit (0.0, 1.0, valueToProportionOfLength (now) + 0.01 * by));
        // Where a skewed range is steep, a hundredth of the travel can be less than the setting's
        // resolution: it still moves by one unit of it, so no notch is lost.
        if (const auto interval = getInterval(); interval > 0.0 && std::abs (to - now) < interval)
            to = now + (by > 0.0 ? interval : -interval);
        return juce::jlimit (getMinimum(), getMaximum(), to);
    };
    auto target = moved (k);
    // A fine step never hides below what the value box shows: it goes on, a tenth at a time,
    // until the shown value changes, and at most a whole step.
    for (int tenths = 2; fine && tenths <= 10 && getTextFromValue (target) == getTextFromValue (now); ++tenths)
        target = moved (k * tenths);

    // The whole move is one host gesture, and a notch the history may merge with the last.
    const ActionRecorder::Notch notch;
    const ScopedDragNotification gesture (*this);
    setValue (target, juce::sendNotificationSync);
}

void Knob::mouseDown (const juce::MouseEvent& e)
{
    dragging = e.mods.isLeftButtonDown();
    if (! dragging)
        return;
    dragStart.reset();
    dragStart.emplace (e);
    juce::Slider::mouseDown (e);
    dragProportion = valueToProportionOfLength (getValue());
    lastDragPosition = e.position;
}

// Moves from where the last event left it, so letting go of Ctrl or Shift mid-drag changes
// only the speed from there on, never makes the knob jump.
void Knob::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || ! isEnabled())
        return;
    const auto moved = (double) ((e.position.x - lastDragPosition.x) + (lastDragPosition.y - e.position.y));
    lastDragPosition = e.position;
    const auto pixels = (double) getMouseDragSensitivity() / (wantsFineAdjustment (e.mods) ? fineFactor : 1.0);
    dragProportion = juce::jlimit (0.0, 1.0, dragProportion + moved / pixels);
    setValue (proportionOfLengthToValue (dragProportion), juce::sendNotificationSync);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    dragging = false;
    juce::Slider::mouseUp (e);
    dragStart.reset(); // last: a finished drag passes it in as `e`
}

void Knob::finishDrag()
{
    if (dragging && dragStart.has_value())
        mouseUp (*dragStart);
}

void Knob::finishDragsIn (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* knob = dynamic_cast<Knob*> (child))
            knob->finishDrag();
        finishDragsIn (*child);
    }
}

void Knob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isShiftDown() || wheel.deltaX != 0.0f)
    {
        juce::Component::mouseWheelMove (e, wheel); // up to the shelf, which scrolls
        return;
    }

    wheelNotches += (wheel.isReversed ? -wheel.deltaY : wheel.deltaY) / notchDelta;
    const auto whole = (int) wheelNotches; // a smooth wheel's small deltas add up to notches
    wheelNotches -= (float) whole;
    nudge (whole, wantsFineAdjustment (e.mods));
}

bool Knob::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto direction = code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey     ? 1
                           : code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey ? -1
                                                                                                 : 0;
    if (code == juce::KeyPress::returnKey && getTextBoxPosition() != NoTextBox && isTextBoxEditable())
    {
        showTextBox();
        return true;
    }
    if (direction == 0)
        return false;
    nudge (direction, wantsFineAdjustment (key.getModifiers()));
    return true;
}

void Knob::focusGained (FocusChangeType)
{
    revealInViewport (*this);
    repaint();
}

void Knob::focusLost (FocusChangeType)
{
    repaint();
}

namespace
{
void keepValueBoxOutOfTabOrder (juce::Slider& knob)
{
    for (auto* child : knob.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            box->setWantsKeyboardFocus (false);
}
} // namespace

void Knob::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    keepValueBoxOutOfTabOrder (*this);
}

void Knob::enablementChanged()
{
    juce::Slider::enablementChanged();
    keepValueBoxOutOfTabOrder (*this);
}
