/*
 * Lists one folder by looking at names only: it first checks that the folder exists and can be
 * read, then splits its entries into sub-folders and audio files, and sorts both lists.
 */
#include "browser/FolderListing.h"

#include "analysis/AudioFiles.h"

FolderListing FolderListing::of (const juce::File& folder)
{
    FolderListing listing;
    listing.folder = folder;
    // Also true of a path that now names a plain file, which gets the same message.
    if (! folder.isDirectory())
    {
        listing.readable = false;
        listing.problem = "this folder is gone";
        return listing;
    }
    if (! folder.hasReadAccess())
    {
        listing.readable = false;
        listing.problem = "no permission to read this folder";
        return listing;
    }

    // One level only: a link that points back up the tree is listed as a folder, never walked.
    int seen = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                             juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
    {
        // Every entry counts, even one that lands in neither list: entry 20001 ends the loop,
        // while exactly 20000 entries are not cut.
        if (++seen > mostEntries)
        {
            listing.cut = true;
            break;
        }
        const auto& f = entry.getFile();
        if (entry.isDirectory())
            listing.folders.add (f);
        else if (theme::looksLikeAudioFile (f.getFileName()))
            listing.files.add (f);
    }

    // Natural order compares runs of digits as numbers, so "kick2" comes before "kick10"; case is
    // ignored.
    const auto byName = [] (const juce::File& a, const juce::File& b)
    { return a.getFileName().compareNatural (b.getFileName(), false) < 0; };
    std::sort (listing.folders.begin(), listing.folders.end(), byName);
    std::sort (listing.files.begin(), listing.files.end(), byName);
    return listing;
}
