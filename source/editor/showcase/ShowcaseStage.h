#pragma once

#include "editor/widgets/OrrinthLookAndFeel.h"

#include <memory>

// A piece of the editor shown on its own: on the window's ground colour, drawn through the
// editor's look and feel, filling the picture. The page or window that will hold the piece
// normally provides both.
class ShowcaseStage : public juce::Component
{
public:
    explicit ShowcaseStage (std::unique_ptr<juce::Component> piece);
    ~ShowcaseStage() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Component& getPiece() noexcept { return *piece; }

private:
    // Declared first so it outlives the piece that draws through it.
    OrrinthLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Component> piece;
};
