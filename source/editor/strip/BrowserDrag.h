#pragma once

#include "params/SlotTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What a row dragged out of the sample browser carries to a strip: the file, under a tag of
// its own, so no other drag inside the window is ever taken for a sample; and what the status
// line says once it is loaded. Message thread.
namespace browserdrag
{
inline const juce::String tag ("orrinth-browser-sample:");

inline juce::var describe (const juce::File& file) { return tag + file.getFullPathName(); }

// The file a drag carries, or none when it is not a browser row.
inline juce::File fileFrom (const juce::var& description)
{
    if (! description.isString())
        return {};
    const auto text = description.toString();
    if (! text.startsWith (tag))
        return {};
    const auto path = text.substring (tag.length());
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// What the status line says when a browser file became a slot's sample, kept on the page or
// dropped on a strip: "kick c is now CORE".
inline juce::String loadedMessage (const juce::File& file, int slot)
{
    return file.getFileNameWithoutExtension() + " is now " + slotSpecs[(size_t) juce::jlimit (0, numSlots - 1, slot)].name;
}
} // namespace browserdrag
