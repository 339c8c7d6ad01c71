#include "editor/window/OrrinthEditor.h"
#include "plugin/EditorFactory.h"

#include "editor/theme/EditorScale.h"
#include "editor/theme/ThemePalette.h"
#include "plugin/PluginProcessor.h"

namespace
{
std::optional<juce::Rectangle<int>> primaryUserArea()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return std::nullopt;
}
} // namespace

OrrinthEditor::OrrinthEditor (OrrinthProcessor& p) : juce::AudioProcessorEditor (p), processorRef (p), content (p)
{
    using namespace editorscale;
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (content);

    setSize (designWidth, designHeight);
    setConstrainer (&limits);
    setResizable (true, true);

    const auto size = EditorSizeMemory::openingSize (sizeMemory.recall(), primaryUserArea());
    setSize (size.x, size.y);
    opened = true;
}

// Whatever gesture the window's controls leave open ends before they go: the framework's
// attachments never close one themselves, and an open gesture would hold every later edit.
OrrinthEditor::~OrrinthEditor()
{
    Knob::finishDragsIn (content);
    processorRef.finishOpenGestures();
    setConstrainer (nullptr); // the limits go before the window that was told of them
    setLookAndFeel (nullptr);
}

void OrrinthEditor::paint (juce::Graphics& g)
{
    // Only the margins beside a content of another aspect: the content paints all of its own
    // area, and filling under it too would double the cost of every animation frame.
    juce::RectangleList<int> margins (getLocalBounds());
    margins.subtract (getLocalArea (&content, content.getLocalBounds().reduced (1)));
    g.setColour (theme::window);
    g.fillRectList (margins);
}

void OrrinthEditor::resized()
{
    content.setBounds (0, 0, editorscale::designWidth, editorscale::designHeight);
    content.setTransform (editorscale::contentTransform (getWidth(), getHeight()));
    if (opened)
        sizeMemory.remember ({ getWidth(), getHeight() });
}

juce::AudioProcessorEditor* createOrrinthEditor (OrrinthProcessor& processor)
{
    return new OrrinthEditor (processor);
}
