// `orrinth-cli formula measure`: the library's figures per kick and as a whole, judged by the
// built-in real kits or by a folder of real kicks; a folder it cannot use says why.
#include "CliRunner.h"
#include "FactoryFolder.h"
#include "TestAudio.h"
#include "generate/GeneratedLayer.h"

#include <gtest/gtest.h>

TEST (CliMeasure, PrintsEveryKickAndTheLibraryAgainstRealKicks)
{
    const auto r = runCli ({ "formula", "measure", factorytest::built.getFullPathName() });
    ASSERT_EQ (r.code, 0) << r.err;
    EXPECT_NE (r.out.find ("House/Club Thump"), std::string::npos);
    EXPECT_NE (r.out.find ("tails below -40 dB before the fade: 24/24"), std::string::npos) << r.out;
    EXPECT_NE (r.out.find ("phase warnings: 0"), std::string::npos);
    EXPECT_NE (r.out.find ("closer than real kits' threshold 1.16: 0"), std::string::npos) << r.out;

    // Three "kits" of one generated kick each: the spread and threshold come from them.
    testaudio::TempFolder tmp;
    const auto real = tmp.file ("real");
    ASSERT_TRUE (real.createDirectory().wasOk());
    const char* const kicks[] { "sub:end=45,decay=400,length=600", "sub:end=60,decay=200,length=400", "body:end=80,decay=150" };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (generate::writeLayerFile (real.getChildFile (juce::String::charToString ((juce::juce_wchar) ('A' + i)) + "_kick.wav"),
                                               generate::render (generate::parse (kicks[i]).settings.value())));
    const auto judged = runCli ({ "formula", "measure", factorytest::built.getFullPathName(), "--real", real.getFullPathName() });
    ASSERT_EQ (judged.code, 0) << judged.err;
    EXPECT_NE (judged.out.find ("real kicks: 3"), std::string::npos) << judged.out;
    EXPECT_NE (judged.out.find ("A_kick"), std::string::npos);

    const auto tooFew = runCli ({ "formula", "measure", factorytest::built.getFullPathName(), "--real", tmp.dir.getFullPathName() });
    EXPECT_NE (tooFew.code, 0);
    EXPECT_NE (tooFew.err.find ("fewer than three real kicks"), std::string::npos) << tooFew.err;
    const auto nowhere = runCli ({ "formula", "measure", tmp.file ("nowhere").getFullPathName() });
    EXPECT_NE (nowhere.code, 0);
    EXPECT_NE (nowhere.err.find ("no formulas at"), std::string::npos) << nowhere.err;
}
