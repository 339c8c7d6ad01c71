#include "persistence/SafeCopy.h"

namespace persistence
{
bool copyReplacing (const juce::File& source, const juce::File& target)
{
    if (! source.existsAsFile())
        return false;
    if (source == target)
        return true;

    const juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileInputStream in (source);
        juce::FileOutputStream out (temp.getFile());
        if (in.failedToOpen() || out.failedToOpen())
            return false;
        // The stream keeps a buffer: only its flush says whether the last bytes reached the disk.
        const auto expected = in.getTotalLength();
        if (out.writeFromInputStream (in, -1) != expected)
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.getFile().getSize() == source.getSize() && temp.overwriteTargetFileWithTemporary();
}
} // namespace persistence
