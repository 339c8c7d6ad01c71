#pragma once

#include <clap/ext/gui.h>
#include <clap/host.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace clapadapter
{
// The processor's own editor embedded in a window the host gives (X11), at the host's scale.
// Sizes to and from the host are the X11 window's pixels: the editor's own size times the
// scale. The editor's limits decide what sizes it takes; a resize from its own corner asks the
// host for the new size.
class EditorWindow : private juce::ComponentListener
{
public:
    // Main thread: the editor made, not shown anywhere yet.
    EditorWindow (juce::AudioProcessor&, const clap_host_t*);
    // Main thread: the editor gone, its window taken out of the host's.
    ~EditorWindow() override;

    // Main thread. False when the editor could not be made.
    bool isValid() const noexcept { return editor != nullptr; }
    bool setParent (clap_xwnd parent);
    // The host's scale replaces the display's own; false for a scale of zero or less.
    bool setScale (double);
    void size (uint32_t& width, uint32_t& height) const;
    bool canResize() const;
    void resizeHints (clap_gui_resize_hints_t&) const;
    // The nearest size the editor's limits allow, without changing anything.
    void adjust (uint32_t& width, uint32_t& height) const;
    bool setSize (uint32_t width, uint32_t height);
    void setVisible (bool);

private:
    double pixelsPerEditorPixel() const; // the scale times what the framework's window adds
    juce::Rectangle<int> constrained (juce::Rectangle<int> editorBounds) const;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void followEditor();

    const clap_host_t* host;
    const clap_host_gui_t* hostGui = nullptr;
    juce::Component holder; // the component in the host's window; the editor, scaled, inside it
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    double hostScale = 1.0;
    double editorScale = 1.0; // the editor's own transform inside the holder
    bool hostScaleSet = false;
    bool sizingForHost = false;
};
} // namespace clapadapter
