/*
 * Builds the browser's list of places from system folders, mounted volumes and the folders kept in
 * a settings file. The recent, added and favourite lists are each stored under their own key as
 * one path per line. Nothing is held in memory between calls: each change reads its list, edits it
 * and writes it back, so the settings file is the only state.
 */
#include "browser/BrowserPlaces.h"

#include "persistence/Folders.h"

#include <juce_data_structures/juce_data_structures.h>

namespace
{
constexpr const char* addedKey = "addedFolders";
constexpr const char* recentKey = "recentFolders";
constexpr const char* favouritesKey = "favourites";

// Removable drives and network mounts, where desktops mount them.
juce::Array<juce::File> mountedVolumes()
{
    juce::Array<juce::File> volumes;
    const auto user = juce::SystemStats::getLogonName();
    for (const auto& root : { juce::File ("/media/" + user), juce::File ("/run/media/" + user), juce::File ("/mnt") })
        if (root.isDirectory())
            for (const auto& entry : juce::RangedDirectoryIterator (root, false, "*", juce::File::findDirectories))
                volumes.add (entry.getFile());
    // Directory iteration has no set order, so sorting keeps the volumes in the same places from
    // call to call.
    volumes.sort();
    return volumes;
}
} // namespace

BrowserPlaces::BrowserPlaces (juce::File settingsFile) : settings (std::move (settingsFile))
{
}

juce::File BrowserPlaces::defaultFile()
{
    return juce::File ("~/.config/Orrinth/Browser.settings");
}

juce::StringArray BrowserPlaces::read (const char* key) const
{
    // Opened anew at each call, so that changes saved by another instance are seen. A missing key
    // gives an empty list.
    const juce::PropertiesFile file (settings, juce::PropertiesFile::Options());
    return juce::StringArray::fromLines (file.getValue (key));
}

void BrowserPlaces::write (const char* key, const juce::StringArray& values)
{
    // Loading the file before setting the value keeps what is stored under the other keys.
    juce::PropertiesFile file (settings, juce::PropertiesFile::Options());
    file.setValue (key, values.joinIntoString ("\n"));
    file.saveIfNeeded();
}

std::vector<BrowserPlaces::Place> BrowserPlaces::places() const
{
    std::vector<Place> all;
    const auto add = [&all] (const juce::String& name, const juce::File& folder, Place::Kind kind)
    {
        // The first place to claim a folder wins: one that is both recent and added is listed
        // once, as recent. The order of the calls below therefore decides the kind as well as the
        // position.
        if (folder.isDirectory() && std::none_of (all.begin(), all.end(), [&] (const Place& p) { return p.folder == folder; }))
            all.push_back ({ name, folder, kind });
    };
    add ("Home", juce::File::getSpecialLocation (juce::File::userHomeDirectory), Place::Kind::standard);
    add ("Music", juce::File::getSpecialLocation (juce::File::userMusicDirectory), Place::Kind::standard);
    add ("Ingredients", persistence::ingredientsFolder(), Place::Kind::standard);
    add ("Desktop", juce::File::getSpecialLocation (juce::File::userDesktopDirectory), Place::Kind::standard);
    // It stands for no folder, so it is added directly instead of through the folder checks in
    // add.
    all.push_back ({ "Favourites", {}, Place::Kind::favourites });
    for (const auto& volume : mountedVolumes())
        add (volume.getFileName(), volume, Place::Kind::volume);
    // juce::File expects an absolute path, so any other line in the settings is passed over.
    for (const auto& path : read (recentKey))
        if (juce::File::isAbsolutePath (path))
            add (juce::File (path).getFileName(), juce::File (path), Place::Kind::recent);
    for (const auto& path : read (addedKey))
        if (juce::File::isAbsolutePath (path))
            add (juce::File (path).getFileName(), juce::File (path), Place::Kind::added);
    return all;
}

void BrowserPlaces::addFolder (const juce::File& folder)
{
    auto added = read (addedKey);
    if (! folder.isDirectory() || added.contains (folder.getFullPathName()))
        return;
    added.add (folder.getFullPathName());
    write (addedKey, added);
}

void BrowserPlaces::removeFolder (const juce::File& folder)
{
    // Standard places and volumes do not come from these lists, so such a folder still shows after
    // being removed.
    for (const auto* key : { addedKey, recentKey })
    {
        auto kept = read (key);
        kept.removeString (folder.getFullPathName());
        write (key, kept);
    }
}

void BrowserPlaces::noteUsed (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;
    auto recent = read (recentKey);
    // Taking the folder out first moves it to the top instead of listing it twice.
    recent.removeString (folder.getFullPathName());
    recent.insert (0, folder.getFullPathName());
    // With eight entries and a new folder the list is nine long, and the oldest, at index 8, is
    // dropped. The count may run past the end, which JUCE clips.
    recent.removeRange (mostRecent, recent.size());
    write (recentKey, recent);
}

bool BrowserPlaces::isFavourite (const juce::File& file) const
{
    return read (favouritesKey).contains (file.getFullPathName());
}

void BrowserPlaces::setFavourite (const juce::File& file, bool favourite)
{
    auto kept = read (favouritesKey);
    // Removed whichever way the flag goes, so starring a file twice leaves one entry, now at the
    // end.
    kept.removeString (file.getFullPathName());
    if (favourite)
        kept.add (file.getFullPathName());
    write (favouritesKey, kept);
}

juce::Array<juce::File> BrowserPlaces::favourites() const
{
    juce::Array<juce::File> files;
    // Missing files are left out of the result but not out of the settings, so a favourite on an
    // unmounted drive comes back with it.
    for (const auto& path : read (favouritesKey))
        if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
            files.add (juce::File (path));
    return files;
}
