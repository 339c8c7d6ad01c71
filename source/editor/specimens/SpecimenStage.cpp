/*
 * Shows one component at the stage's full size over the window colour; the destructor detaches the
 * look-and-feel before any member is destroyed.
 */
#include "editor/specimens/SpecimenStage.h"

#include "editor/ThemePalette.h"

SpecimenStage::SpecimenStage (std::unique_ptr<juce::Component> p) : piece (std::move (p))
{
    setOpaque (true);
    addAndMakeVisible (*piece);
    setLookAndFeel (&lookAndFeel);
}

SpecimenStage::~SpecimenStage()
{
    setLookAndFeel (nullptr);
}

void SpecimenStage::paint (juce::Graphics& g)
{
    g.fillAll (theme::window);
}

void SpecimenStage::resized()
{
    piece->setBounds (getLocalBounds());
}
