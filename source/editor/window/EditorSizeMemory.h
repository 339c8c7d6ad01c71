#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>

// The editor size the user last gave (with the corner resizer, or the host's window), kept per
// user in ~/.config/Orrinth/Editor.settings and shared by every instance in the process, so that
// the next editor, in a host or in the Standalone, opens at it.
class EditorSizeMemory
{
public:
    // Message thread.
    EditorSizeMemory();
    ~EditorSizeMemory();

    // The size to open at: the remembered one when it is within the editor's limits and fits the
    // room a window leaves inside the display's user area, else the designed opening size for
    // that display. Any thread.
    static juce::Point<int> openingSize (std::optional<juce::Point<int>> remembered,
                                         std::optional<juce::Rectangle<int>> displayUserArea);

    // The size last remembered, if any. Message thread.
    std::optional<juce::Point<int>> recall() const;

    // Keeps a size the user gave; written to disk shortly after, and when the last editor goes.
    // Message thread.
    void remember (juce::Point<int> size);

    // Where the sizes are kept. Any thread.
    static juce::File file();

private:
    struct Store;
    juce::SharedResourcePointer<Store> store;
};
