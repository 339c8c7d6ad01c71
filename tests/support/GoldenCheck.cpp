/*
 * Holds a rendered picture against its stored reference, using the helpers in GoldenImages, and
 * reports the result as gtest outcomes. The ASSERT and SKIP macros return from this function only,
 * so a calling test carries on after them.
 */
#include "GoldenCheck.h"

#include "GoldenImages.h"

#include <gtest/gtest.h>

namespace golden
{
void expectMatchesReference (const juce::Image& actual, const juce::String& file)
{
    const auto referenceFile = referenceFolder().getChildFile (file);

    if (updateRequested())
    {
        ASSERT_TRUE (writePng (actual, referenceFile));
        GTEST_SKIP() << "rewrote " << referenceFile.getFullPathName() << ": look at it before committing";
    }

    ASSERT_TRUE (referenceFile.existsAsFile())
        << referenceFile.getFullPathName() << " is missing; make it with ORRINTH_UPDATE_GOLDEN=1 (see GoldenImages.h)";
    const auto reference = juce::ImageFileFormat::loadFrom (referenceFile);
    // A file that exists but cannot be decoded gives an invalid image, so stop before its pixels
    // are compared.
    ASSERT_TRUE (reference.isValid());

    const auto d = compare (actual, reference);
    if (! withinTolerance (d))
    {
        // Both pictures are written before the failure is reported, because its message points to
        // them.
        const auto out = outputFolder();
        writePng (actual, out.getChildFile (file));
        writePng (differenceMap (actual, reference), out.getChildFile ("diff-" + file));
        ADD_FAILURE() << file << " differs from its reference: mean " << d.meanAbs << " levels, "
                      << d.strongFraction * 100.0 << " % of pixels strongly"
                      << (d.sameSize ? "" : " (different size)") << "; actual and difference map in "
                      << out.getFullPathName();
    }
}
} // namespace golden
