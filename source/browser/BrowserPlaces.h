#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Where the sample browser can go, and what it keeps for the producer in
// ~/.config/Orrinth/Browser.settings across sessions and instances: folders added by hand,
// recently used folders, and favourite files. Message thread; the file is read and written
// whole at each change, so two instances never lose each other's favourites for long.
class BrowserPlaces
{
public:
    struct Place
    {
        juce::String name;
        juce::File folder; // none for Favourites, which lists files rather than a folder
        enum class Kind { standard, volume, recent, added, favourites } kind = Kind::standard;
    };

    static constexpr int mostRecent = 8;

    explicit BrowserPlaces (juce::File settingsFile = defaultFile());

    // Home, Music (the desktop's own music folder), Ingredients, Desktop, Favourites, mounted
    // volumes, then recent folders (newest first) and added ones; missing folders are left out.
    std::vector<Place> places() const;

    void addFolder (const juce::File&);
    // Takes a folder out of the places: out of the added ones and the recent ones alike.
    void removeFolder (const juce::File&);
    // A folder a sample was chosen from goes to the top of the recent ones.
    void noteUsed (const juce::File& folder);

    bool isFavourite (const juce::File&) const;
    void setFavourite (const juce::File&, bool);
    juce::Array<juce::File> favourites() const; // those still on disk, in the order starred

    static juce::File defaultFile();

private:
    juce::StringArray read (const char* key) const;
    void write (const char* key, const juce::StringArray&);

    juce::File settings;
};
