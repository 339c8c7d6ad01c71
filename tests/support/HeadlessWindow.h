#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

// A top-level component that can be "on screen" without a display server: its window peer
// keeps its bounds and visibility, draws nothing and counts the area asked to be drawn again.
// Tests use it for behaviour that depends on whether a component is showing or repaints.
class HeadlessWindow : public juce::Component
{
public:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }

    // What has been asked to be drawn again since the last call, merged into one rectangle.
    juce::Rectangle<int> takeRepainted()
    {
        auto* peer = dynamic_cast<Peer*> (getPeer());
        return peer != nullptr ? std::exchange (peer->repainted, {}) : juce::Rectangle<int>();
    }

private:
    struct Peer : juce::ComponentPeer
    {
        Peer (juce::Component& c, int flags) : juce::ComponentPeer (c, flags), bounds (c.getBounds()) {}

        using juce::ComponentPeer::globalToLocal;
        using juce::ComponentPeer::localToGlobal;

        void* getNativeHandle() const override { return nullptr; }
        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        void setBounds (const juce::Rectangle<int>& b, bool) override { bounds = b; }
        juce::Rectangle<int> getBounds() const override { return bounds; }
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
        void setMinimised (bool m) override { minimised = m; }
        bool isMinimised() const override { return minimised; }
        void setFullScreen (bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon (const juce::Image&) override {}
        bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
        OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop (bool) override { return false; }
        void toFront (bool) override {}
        void toBehind (juce::ComponentPeer*) override {}
        bool isFocused() const override { return false; }
        void grabFocus() override {}
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
        void repaint (const juce::Rectangle<int>& area) override { repainted = repainted.getUnion (area); }
        void performAnyPendingRepaintsNow() override {}
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return { "Software" }; }

        juce::Rectangle<int> bounds, repainted;
        bool minimised = false;
    };
};
