/*
 * Moves the viewport sideways only, handing its vertical position back unchanged, and does nothing
 * without a viewport that has content.
 */
#include "editor/widgets/Reveal.h"

void revealInViewport (juce::Component& c)
{
    auto* viewport = c.findParentComponentOfClass<juce::Viewport>();
    if (viewport == nullptr || viewport->getViewedComponent() == nullptr)
        return;

    const auto area = viewport->getViewedComponent()->getLocalArea (&c, c.getLocalBounds());
    const auto view = viewport->getViewArea();
    auto x = view.getX();
    if (area.getRight() > view.getRight())
        x += area.getRight() - view.getRight();
    // Checked last so the left edge wins when the component is wider than the view: for 100 to 500
    // in a view of 0 to 300, x becomes 200, then 100.
    if (area.getX() < x)
        x = area.getX();
    if (x != view.getX())
        viewport->setViewPosition (x, view.getY());
}
