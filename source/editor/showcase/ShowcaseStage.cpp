/*
 * Gives a single piece the whole picture, a filled ground and a look and feel to inherit.
 */
#include "editor/showcase/ShowcaseStage.h"

#include "editor/theme/ThemePalette.h"

ShowcaseStage::ShowcaseStage (std::unique_ptr<juce::Component> p) : piece (std::move (p))
{
    setOpaque (true);
    addAndMakeVisible (*piece);
    setLookAndFeel (&lookAndFeel);
}

ShowcaseStage::~ShowcaseStage()
{
    // The component must let go of the look before that member is destroyed.
    setLookAndFeel (nullptr);
}

void ShowcaseStage::paint (juce::Graphics& g)
{
    g.fillAll (theme::window);
}

void ShowcaseStage::resized()
{
    piece->setBounds (getLocalBounds());
}
