/*
 * Finds the folder of factory formulas and lists what a folder holds without parsing whole
 * recipes. factoryFolder() picks from factorySearchPath(); list() then walks a folder and its
 * direct subfolders, asking problemWith() about each file and descriptionOf() only about those
 * that pass. Both read small pieces of the file and keep no state between calls. A file with a
 * problem still gets an entry, carrying the reason, while a problem with the folder itself ends
 * the listing early with no entries.
 */
#include "library/FormulaLibrary.h"

#include "persistence/FormulaFlow.h"
#include "persistence/FormulaText.h"

namespace library
{
namespace
{
const juce::File systemFolder ("/usr/share/orrinth/formulas");

// Gives an empty File when none is a directory; factoryFolder() tests for exactly that value
// before falling back.
juce::File firstExisting (const juce::Array<juce::File>& candidates)
{
    for (const auto& folder : candidates)
        if (folder.isDirectory())
            return folder;
    return {};
}
} // namespace

juce::Array<juce::File> factorySearchPath()
{
    // An empty or relative value is passed over as if the variable were not set, and the usual
    // folders are searched.
    if (const auto* fromEnvironment = std::getenv ("ORRINTH_FACTORY_FORMULAS"); fromEnvironment != nullptr && *fromEnvironment != 0)
        if (juce::File::isAbsolutePath (fromEnvironment))
            return { juce::File (fromEnvironment) };

    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    const auto userData = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/orrinth/formulas");
    return { program.getChildFile ("../share/orrinth/formulas"), program.getChildFile ("formulas"), userData,
             systemFolder, juce::File ("/usr/local/share/orrinth/formulas") };
}

juce::File factoryFolder()
{
    // The variable's folder whether or not it exists; else the first that does, else the system's.
    const auto path = factorySearchPath();
    // A list of one can only come from the variable, as the usual list has five folders. Cutting
    // the usual list to one entry would break this test.
    if (path.size() == 1)
        return path[0];
    const auto found = firstExisting (path);
    return found != juce::File() ? found : systemFolder;
}

// The first element of the text, past the declaration, comments and white space: its name.
juce::String rootElementOf (const juce::String& head)
{
    // With `<?xml version="1.0"?><PARAMS a="1">` the first '<' is followed by '?' and skipped; the
    // second gives the text from "PARAMS" on, cut at the space. A name that runs to the end of the
    // text is returned as it is.
    for (auto at = head.indexOfChar ('<'); at >= 0; at = head.indexOfChar (at + 1, '<'))
    {
        const auto next = head[at + 1];
        if (next == '?' || next == '!')
            continue;
        const auto name = head.substring (at + 1);
        const auto end = name.indexOfAnyOf (" \t\r\n/>");
        return end < 0 ? name : name.substring (0, end);
    }
    return {};
}

juce::String problemWith (const juce::File& file)
{
    if (! file.existsAsFile())
        return "no longer there";
    const auto size = file.getSize();
    if (size == 0)
        return "empty file";
    if (size > persistence::mostFormulaBytes)
        return "too large to be a formula";
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return "cannot be read";

    // Its beginning and its end only, so a folder of large formulas lists at once: the root
    // must be a recipe's and the text must close it. Whatever else is wrong, a load refuses
    // the file whole.
    juce::MemoryBlock head, tail;
    in.readIntoMemoryBlock (head, 4096);
    // A file shorter than 256 bytes is read whole here, which keeps the position below from going
    // negative.
    const auto tailBytes = (size_t) juce::jmin<juce::int64> (size, 256);
    in.setPosition (size - (juce::int64) tailBytes);
    in.readIntoMemoryBlock (tail, (ssize_t) tailBytes);
    if (rootElementOf (head.toString()) != "PARAMS")
        return "not a formula";
    const auto end = tail.toString().trimEnd();
    // A root without children may close itself, so "/>" counts too, but only when the last tag is
    // the root's. A file cut after `<PARAM id="x"/>` also ends in "/>", yet its last tag has a
    // space where "<PARAMS" has its S, so it is reported as cut short.
    const auto closesRoot = end.endsWith ("</PARAMS>")
                            || (end.endsWith ("/>") && end.substring (end.lastIndexOfChar ('<')).startsWith ("<PARAMS"));
    if (! closesRoot)
        return "cut short";
    return {};
}

juce::String descriptionOf (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    juce::MemoryBlock head;
    in.readIntoMemoryBlock (head, 4096);
    const auto text = head.toString();
    const auto start = text.indexOf ("<PARAMS");
    // A root tag that does not close within the bytes read gives no description, though the file
    // may still load.
    const auto end = start < 0 ? -1 : text.indexOfChar (start, '>');
    if (end < 0)
        return {};
    // The root's tag alone, closed, is a document of its own: nothing of the recipe is parsed.
    auto tag = text.substring (start, end);
    // The tag was taken without its '>'. `<PARAMS a="1"/>` leaves a trailing slash, which goes so
    // that both forms end in exactly one "/>" below.
    if (tag.endsWithChar ('/'))
        tag = tag.dropLastCharacters (1);
    const auto root = juce::parseXML (tag + "/>");
    return root != nullptr ? persistence::tidyDescription (root->getStringAttribute (persistence::formulaDescriptionProperty)) : juce::String();
}

Listing list (const juce::File& folder, int mostEntries)
{
    Listing listing;
    listing.folder = folder;
    if (! folder.isDirectory())
    {
        listing.problem = "no formulas at " + folder.getFullPathName();
        return listing;
    }
    if (! folder.hasReadAccess())
    {
        listing.problem = "cannot read " + folder.getFullPathName();
        return listing;
    }

    const auto add = [&listing, mostEntries] (const juce::File& inFolder, const juce::String& style)
    {
        // The limit is tested before the file is opened, so files past it cost no reading. It
        // counts entries with problems too, and applies in scan order, before sorting: the
        // folder's own files come first, then the style folders'.
        for (const auto& file : inFolder.findChildFiles (juce::File::findFiles, false, formula::filePattern))
            if ((int) listing.entries.size() < mostEntries && ! file.getFileName().startsWith ("."))
            {
                auto problem = problemWith (file);
                const auto description = problem.isEmpty() ? descriptionOf (file) : juce::String();
                listing.entries.push_back ({ file, file.getFileNameWithoutExtension(), style, std::move (problem), description });
            }
    };
    add (folder, {});
    for (const auto& styleFolder : folder.findChildFiles (juce::File::findDirectories, false))
        if (! styleFolder.getFileName().startsWith ("."))
            add (styleFolder, styleFolder.getFileName());

    std::sort (listing.entries.begin(), listing.entries.end(), [] (const Entry& a, const Entry& b)
    {
        // Natural order puts "Kick 2" before "Kick 10", and the empty style of files in the folder
        // itself ahead of every named one.
        if (const auto byStyle = a.style.compareNatural (b.style); byStyle != 0)
            return byStyle < 0;
        return a.name.compareNatural (b.name) < 0;
    });
    return listing;
}
} // namespace library
