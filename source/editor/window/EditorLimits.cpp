#include "editor/window/EditorLimits.h"

#include "editor/theme/EditorScale.h"

EditorLimits::EditorLimits (juce::Component& e) : editor (e)
{
    using namespace editorscale;
    setSizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    setFixedAspectRatio (editorscale::aspectRatio);
}

juce::Point<int> EditorLimits::largestFitting() const
{
    using namespace editorscale;
    const juce::Point<int> largest (maxWidth, maxHeight);
    auto* top = editor.getTopLevelComponent();
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    auto* peer = top != nullptr ? top->getPeer() : nullptr;

    // On screen: the window as the display holds it, frame included, and the editor in it (its
    // scale and the desktop's taken into account). Off screen: the main display, no window yet.
    auto window = peer != nullptr ? top->getScreenBounds() : juce::Rectangle<int>();
    if (peer != nullptr)
        if (const auto frame = peer->getFrameSizeIfPresent())
            window = frame->addedTo (window);
    const auto shown = peer != nullptr ? editor.getScreenBounds() : juce::Rectangle<int> (editor.getWidth(), editor.getHeight());
    const auto* display = peer != nullptr ? displays.getDisplayForRect (window) : displays.getPrimaryDisplay();
    if (display == nullptr || editor.getWidth() <= 0 || editor.getHeight() <= 0 || shown.isEmpty())
        return largest;

    // What the window adds around the editor: what can be seen of it, and at least the
    // allowance the opening size makes (a host's frame is not the editor's to see).
    const auto chromeWidth = juce::jmax (window.getWidth() - shown.getWidth(), 2 * borderAllowance);
    const auto chromeHeight = juce::jmax (window.getHeight() - shown.getHeight(), titleBarAllowance + borderAllowance);
    const auto perPixelX = (double) shown.getWidth() / (double) editor.getWidth();
    const auto perPixelY = (double) shown.getHeight() / (double) editor.getHeight();
    return { juce::jmin (maxWidth, (int) ((display->userArea.getWidth() - chromeWidth) / perPixelX)),
             juce::jmin (maxHeight, (int) ((display->userArea.getHeight() - chromeHeight) / perPixelY)) };
}

void EditorLimits::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                bool isStretchingBottom, bool isStretchingRight)
{
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);
    const auto most = largestFitting();
    if (bounds.getWidth() <= most.x && bounds.getHeight() <= most.y)
        return;

    // Shrunk to fit at the same aspect ratio, the edges not being dragged kept where they are.
    const auto ratio = getFixedAspectRatio();
    auto width = juce::jmin (bounds.getWidth(), most.x);
    auto height = juce::jmin (bounds.getHeight(), most.y);
    if (ratio > 0.0)
    {
        width = juce::jmin (width, (int) (height * ratio));
        height = juce::jmin (height, juce::roundToInt (width / ratio));
    }
    const auto x = isStretchingLeft && ! isStretchingRight ? bounds.getRight() - width : bounds.getX();
    const auto y = isStretchingTop && ! isStretchingBottom ? bounds.getBottom() - height : bounds.getY();
    bounds = { x, y, width, height };
}
