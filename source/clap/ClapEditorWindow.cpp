/*
 * Puts the processor's editor inside a holder component whose native window hangs in the one the
 * host gives, and converts between host pixels and editor units. Sizes to and from the host go
 * through pixelsPerEditorPixel, and the editor's constrainer has the last word on requested ones.
 * Whoever resizes the editor, the listener callback refits the holder, then tells the host unless
 * the host asked for it. The size calls use the editor unchecked, so isValid must hold before they
 * are made.
 */
#include "clap/ClapEditorWindow.h"

#include <cmath>
#include <numeric>

namespace clapadapter
{
namespace
{
uint32_t pixels (double size) { return (uint32_t) std::max (0L, std::lround (size)); }

// The nearest fraction with a denominator up to 1000: a host keeps the aspect as two integers.
std::pair<uint32_t, uint32_t> asFraction (double ratio)
{
    std::pair<uint32_t, uint32_t> best { 1, 1 };
    double error = 1.0e9;
    for (uint32_t below = 1; below <= 1000; ++below)
    {
        const auto above = (uint32_t) std::lround (ratio * below);
        // The margin lets a later denominator win only by a real gain, which keeps the terms
        // small: 1.5 gives 2/1, then 3/2, and 6/4 does not replace it.
        if (const auto e = std::abs ((double) above / below - ratio); above > 0 && e < error - 1.0e-12)
        {
            error = e;
            best = { above, below };
        }
    }
    return best;
}
} // namespace

EditorWindow::EditorWindow (juce::AudioProcessor& processor, const clap_host_t* h) : host (h)
{
    if (host != nullptr && host->get_extension != nullptr)
        hostGui = static_cast<const clap_host_gui_t*> (host->get_extension (host, CLAP_EXT_GUI));
    editor.reset (processor.createEditorIfNeeded());
    if (editor == nullptr)
        return;
    holder.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    followEditor();
    // Listening starts only after the first layout, so building the window sends the host no
    // resize request.
    editor->addComponentListener (this);
}

EditorWindow::~EditorWindow()
{
    if (editor != nullptr)
        editor->removeComponentListener (this);
    if (holder.isOnDesktop())
        holder.removeFromDesktop();
    editor.reset();
}

bool EditorWindow::setParent (clap_xwnd parent)
{
    if (editor == nullptr || parent == 0)
        return false;
    if (holder.isOnDesktop())
        holder.removeFromDesktop();
    holder.addToDesktop (0, (void*) (juce::pointer_sized_uint) parent);
    // The framework's window may bring a display scale of its own, which the host's replaces.
    if (hostScaleSet)
        setScale (hostScale);
    return holder.isOnDesktop();
}

bool EditorWindow::setScale (double scale)
{
    if (editor == nullptr || ! (scale > 0.0) || ! std::isfinite (scale))
        return false;
    hostScale = scale;
    hostScaleSet = true;
    const auto* peer = holder.getPeer();
    const auto framework = peer != nullptr ? peer->getPlatformScaleFactor() : 1.0;
    // Divides out the factor the native window applies: a host scale of 2.0 on a 1.25 peer leaves
    // 1.6 for the editor, and 1.6 * 1.25 is 2.0 again.
    editorScale = scale / framework;
    editor->setScaleFactor ((float) editorScale);
    followEditor();
    return true;
}

double EditorWindow::pixelsPerEditorPixel() const
{
    const auto* peer = holder.getPeer();
    const auto framework = peer != nullptr ? peer->getPlatformScaleFactor() : 1.0;
    return editorScale * framework;
}

void EditorWindow::size (uint32_t& width, uint32_t& height) const
{
    const auto scale = pixelsPerEditorPixel();
    width = pixels (editor->getWidth() * scale);
    height = pixels (editor->getHeight() * scale);
}

bool EditorWindow::canResize() const
{
    return editor->isResizable();
}

void EditorWindow::resizeHints (clap_gui_resize_hints_t& hints) const
{
    hints = {};
    hints.can_resize_horizontally = hints.can_resize_vertically = canResize();
    const auto* limits = editor->getConstrainer();
    const auto ratio = limits != nullptr ? limits->getFixedAspectRatio() : 0.0;
    hints.preserve_aspect_ratio = ratio > 0.0;
    if (hints.preserve_aspect_ratio)
        std::tie (hints.aspect_ratio_width, hints.aspect_ratio_height) = asFraction (ratio);
}

juce::Rectangle<int> EditorWindow::constrained (juce::Rectangle<int> bounds) const
{
    // Only the bottom and right edges count as moving, so the origin stays put; the area is huge
    // so that it sets no limit itself.
    if (auto* limits = editor->getConstrainer())
        limits->checkBounds (bounds, editor->getLocalBounds(), { 0, 0, 1 << 20, 1 << 20 }, false, false, true, true);
    return bounds;
}

void EditorWindow::adjust (uint32_t& width, uint32_t& height) const
{
    const auto scale = pixelsPerEditorPixel();
    // At scale 2.0 a width of 1001 is 500.5 editor units, rounds to 501 and, if the limits allow
    // it, returns as 1002.
    const auto bounds = constrained ({ 0, 0, (int) std::lround (width / scale), (int) std::lround (height / scale) });
    width = pixels (bounds.getWidth() * scale);
    height = pixels (bounds.getHeight() * scale);
}

bool EditorWindow::setSize (uint32_t width, uint32_t height)
{
    const auto scale = pixelsPerEditorPixel();
    const auto bounds = constrained ({ 0, 0, (int) std::lround (width / scale), (int) std::lround (height / scale) });
    // editor->setSize calls componentMovedOrResized before it returns; the flag stops that from
    // asking the host for the size it is just setting.
    const juce::ScopedValueSetter<bool> fromHost (sizingForHost, true);
    editor->setSize (bounds.getWidth(), bounds.getHeight());
    followEditor();
    return true;
}

void EditorWindow::setVisible (bool shown)
{
    holder.setVisible (shown);
}

void EditorWindow::followEditor()
{
    // Uses editorScale alone because the peer applies its own factor to the holder; multiplying by
    // it here would count it twice.
    holder.setSize ((int) pixels (editor->getWidth() * editorScale), (int) pixels (editor->getHeight() * editorScale));
}

void EditorWindow::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! wasResized)
        return;
    followEditor();
    if (sizingForHost || hostGui == nullptr || hostGui->request_resize == nullptr)
        return;
    uint32_t width = 0, height = 0;
    size (width, height);
    hostGui->request_resize (host, width, height);
}
} // namespace clapadapter
