// A hit without a note (AUDITION, the browser's SOLO, the cook) plays the stack at one velocity
// through every layer's range, so what AUDITION lets the producer hear is what the cook
// writes, and a candidate auditioned alone is heard at a velocity its slot answers.
#include "EngineFixtures.h"
#include "PersistenceTestSupport.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

namespace
{
constexpr int length = 22050;

// The Core alone in the stack, a kick decoded from a file.
struct CoreLayer
{
    CoreLayer (float low, float high, float fade)
    {
        EXPECT_TRUE (proc.loadSampleIntoSlot (1, slottest::writeKick (tmp.file ("core.wav"), 0.5)));
        proc.setParamValue ("vlo1", low);
        proc.setParamValue ("vhi1", high);
        proc.setParamValue ("vfade1", fade);
    }

    float audition (int soloSlot = -1)
    {
        proc.engine().requestAudition (soloSlot);
        const auto out = enginetest::play (proc, {}, length, 512);
        return out.getMagnitude (0, out.getNumSamples());
    }

    // The cooked file's loudest sample, or 0 when the cook had nothing to hear.
    float cook()
    {
        if (! proc.cook())
        {
            EXPECT_EQ (proc.cooked().status(), Cook::Status::silent);
            return 0.0f;
        }
        const auto back = persisttest::readAudio (proc.cooked().elixirPath());
        return back.audio.getMagnitude (0, back.audio.getNumSamples());
    }

    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
};
} // namespace

TEST (HitWithoutNote, AuditionSoloAndCookFollowTheRangesAtOneVelocity)
{
    const auto full = CoreLayer (1.0f, 127.0f, 0.0f).audition();
    ASSERT_GT (full, 0.1f);
    ASSERT_LT (full, 0.95f) << "the cook's level rule leaves it as it is";

    struct Case
    {
        const char* what;
        float low, high, fade;
        float audition, solo, cook; // against the full range's AUDITION
    };
    const Case cases[] {
        { "every velocity", 1, 127, 0, 1.0f, 1.0f, 1.0f },
        { "soft hits only: out of the hit, heard alone at its top", 1, 80, 0, 0.0f, 80 / 127.0f, 0.0f },
        { "soft hits only, the top fading: heard alone below the fade", 1, 100, 9, 0.0f, 91 / 127.0f, 0.0f },
        { "hard hits only, fading in to the top: the hit at its faded level", 100, 127, 40, 28 / 41.0f, 28 / 41.0f, 28 / 41.0f },
        { "LO above HI: never plays", 100, 50, 0, 0.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CoreLayer layer (c.low, c.high, c.fade);
        EXPECT_NEAR (layer.audition() / full, c.audition, 1e-3f) << "AUDITION";
        EXPECT_NEAR (layer.audition (1) / full, c.solo, 1e-3f) << "SOLO";
        EXPECT_NEAR (layer.cook() / full, c.cook, 2e-3f) << "cook";
    }
}
