/*
 * Keeps one width and height in a settings file behind a store that the instances share: the first
 * creates it and the last destroys it. Sizes are stored unchecked; recall drops those that are not
 * positive, and openingSize judges the rest against the display.
 */
#include "editor/window/EditorSizeMemory.h"

#include "editor/theme/EditorScale.h"

struct EditorSizeMemory::Store
{
    // A drag resizes many times a second; the file is written once the drag has settled.
    Store() : settings (EditorSizeMemory::file(), options()) {}
    // Writes a size that is still waiting on the save timer.
    ~Store() { settings.saveIfNeeded(); }

    static juce::PropertiesFile::Options options()
    {
        juce::PropertiesFile::Options o;
        // Each changed value restarts this countdown.
        o.millisecondsBeforeSaving = 1000;
        return o;
    }

    juce::PropertiesFile settings;
};

// Defined here, where Store is complete; the header only declares it.
EditorSizeMemory::EditorSizeMemory() = default;
EditorSizeMemory::~EditorSizeMemory() = default;

juce::Point<int> EditorSizeMemory::openingSize (std::optional<juce::Point<int>> remembered,
                                                std::optional<juce::Rectangle<int>> area)
{
    using namespace editorscale;
    // Without a display area the fit cannot be judged, so the remembered size is passed over. One
    // that is too large in either direction is dropped whole, not shrunk.
    if (remembered.has_value() && area.has_value())
    {
        const auto [w, h] = *remembered;
        const auto room = roomInside (*area);
        const bool withinLimits = w >= minWidth && h >= minHeight && w <= maxWidth && h <= maxHeight;
        if (withinLimits && w <= room.getWidth() && h <= room.getHeight())
            return *remembered;
    }
    return editorscale::openingSize (area);
}

std::optional<juce::Point<int>> EditorSizeMemory::recall() const
{
    const auto& s = store->settings;
    // A missing key reads as 0, which the next test turns into no size.
    const int w = s.getIntValue ("editorWidth"), h = s.getIntValue ("editorHeight");
    if (w <= 0 || h <= 0)
        return std::nullopt;
    return juce::Point<int> (w, h);
}

void EditorSizeMemory::remember (juce::Point<int> size)
{
    store->settings.setValue ("editorWidth", size.x);
    store->settings.setValue ("editorHeight", size.y);
}

juce::File EditorSizeMemory::file()
{
    return juce::File ("~/.config/Orrinth/Editor.settings");
}
