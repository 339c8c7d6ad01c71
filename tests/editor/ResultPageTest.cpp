// The result page: its layout, the waveform columns, dragging the elixir out and SAVE WAV,
// all on a real cooked elixir file.
#include "HeadlessWindow.h"
#include "ImageProbe.h"
#include "MessagePump.h"
#include "PersistenceTestSupport.h"
#include "persistence/ExportSettings.h"
#include "persistence/Folders.h"
#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "TempHome.h"
#include "editor/pages/ResultPage.h"
#include "editor/theme/ThemePalette.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <sys/resource.h>

namespace
{
constexpr int pageWidth = 788;
constexpr int pageHeight = 658;
const juce::Rectangle<int> designWaveArea { 20, 76, 748, 480 }; // above the export row and the buttons

// A result page that records the drags and dialogs it asks for instead of starting them.
struct RecordingResultPage : ResultPage
{
    explicit RecordingResultPage (OrrinthProcessor& p) : ResultPage (p, [this] { ++backs; })
    {
        onMessage = [this] (const juce::String& m) { messages.add (m); };
        setSize (pageWidth, pageHeight);
    }

    void startFileDrag (const juce::File& f) override { drags.add (f); }
    void launchSaveDialog (const juce::File& elixir) override { dialogs.add (elixir); }

    juce::Array<juce::File> drags, dialogs;
    juce::StringArray messages;
    int backs = 0;
};

// A processor with a real kick loaded and cooked: the elixir file is on disk.
struct Cooked
{
    Cooked()
    {
        EXPECT_TRUE (proc.slots().loadSample (0, slottest::writeKick (tmp.file ("kick.wav"), 0.4)));
        EXPECT_TRUE (proc.cook());
    }

    juce::File elixir() const { return juce::File (proc.cooked().elixirPath()); }

    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
};

juce::String writeFailed (const OrrinthProcessor&)
{
    return "(!) could not write the kick to " + persistence::elixirFolder().getFullPathName();
}

// One press at `from`, moved through `path`, then released.
void drag (ResultPage& page, juce::Point<int> from, std::initializer_list<juce::Point<int>> path)
{
    page.mouseDown (striptest::mouseAt (page, from));
    for (const auto to : path)
        page.mouseDrag (striptest::mouseAt (page, to, from));
    page.mouseUp (striptest::mouseAt (page, from + juce::Point<int> (40, 0), from));
}

// Peaks as a cook leaves them, for the pictures that need no file.
void cookedPeaks (OrrinthProcessor& proc)
{
    juce::Array<float> peaks;
    for (int i = 0; i < SlotBank::peakBins; ++i)
        peaks.add (0.9f * std::exp (-i / 80.0f));
    proc.cooked().present ("ELIXIR #1", proc.cooked().elixirPath(), peaks);
}

// A recording page in a window of its own on the display, for the flows that call out panels
// and questions.
struct ShownPage
{
    explicit ShownPage (OrrinthProcessor& proc) : page (proc)
    {
        window.setSize (pageWidth, pageHeight);
        window.addAndMakeVisible (page);
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);
    }

    juce::Component window;
    RecordingResultPage page;
};

bool sameBytes (const juce::File& a, const juce::File& b)
{
    juce::MemoryBlock x, y;
    return a.loadFileAsData (x) && b.loadFileAsData (y) && x == y;
}
} // namespace

TEST (ResultPage, ButtonsSitUnderTheWaveBoxAndGiveWayOnNarrowPages)
{
    using R = juce::Rectangle<int>;
    struct Case { int width, height; R row; int backWidth, saveWidth; R wave; };
    const Case cases[] {
        { pageWidth, pageHeight, { 20, 604, 748, 34 }, 200, 120, designWaveArea },
        { 360, 300, { 20, 246, 320, 34 }, 200, 120, { 20, 76, 320, 122 } },
        { 340, 300, { 20, 246, 300, 34 }, 180, 120, { 20, 76, 300, 122 } }, // the back button shrinks first...
        { 160, 300, { 20, 246, 120, 34 }, 0, 120, { 20, 76, 120, 122 } },
        { 130, 300, { 20, 246, 90, 34 }, 0, 90, { 20, 76, 90, 122 } },      // ...then the save button
        { 30, 100, { 20, 76, 0, 4 }, 0, 0, { 20, 76, 0, 0 } },              // nothing left for the wave box
    };
    OrrinthProcessor proc;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        ResultPage page (proc, {});
        page.setSize (c.width, c.height);
        EXPECT_EQ (page.getBackButton().getBounds(), c.row.withWidth (c.backWidth));
        EXPECT_EQ (page.getSaveButton().getBounds(), c.row.withLeft (c.row.getRight() - c.saveWidth));
        EXPECT_EQ (page.getWaveArea(), c.wave);
        if (c.width == pageWidth)
        {
            // The export row: the format on the left, the two exports on the right.
            EXPECT_EQ (page.getInstrumentButton().getBounds(), R (598, 566, 170, 30));
            EXPECT_EQ (page.getLayersButton().getBounds(), R (454, 566, 136, 30));
            EXPECT_EQ (page.getFormatButton().getBounds(), R (20, 566, 300, 30));
        }

        // Painting a page too small for its parts draws what fits.
        cookedPeaks (proc);
        probe::paint (juce::jmax (1, c.width), c.height, [&] (juce::Graphics& g) { page.paint (g); });
        page.getBackButton().onClick(); // without an onBack nothing happens
    }
}

TEST (ResultPage, BackButtonCallsBack)
{
    OrrinthProcessor proc;
    RecordingResultPage page (proc);
    striptest::click (page.getBackButton());
    EXPECT_EQ (page.backs, 1);
    EXPECT_EQ (page.getBackButton().getButtonText(), "< BACK TO THE CAULDRON");
    EXPECT_EQ (page.getSaveButton().getButtonText(), "SAVE WAV...");
}

TEST (ResultPage, ColumnsTakeTheirPeakRangeBothEndsIncluded)
{
    struct Case { int column, columns, peaks, first, last; };
    const Case cases[] {
        { 0, 600, 300, 0, 0 },       // even columns: one peak
        { 1, 600, 300, 0, 1 },       // odd columns: two neighbours
        { 2, 600, 300, 1, 1 },
        { 301, 600, 300, 150, 151 },
        { 599, 600, 300, 299, 299 }, // clamped to the last peak
        { 0, 600, 3000, 0, 5 },      // five of its own plus the first of the next
        { 1, 600, 3000, 5, 10 },
        { 599, 600, 3000, 2995, 2999 },
        { 0, 1, 512, 0, 511 },       // an empty wave box draws one column of everything
    };
    for (const auto& c : cases)
    {
        const auto r = ResultPage::columnPeakRange (c.column, c.columns, c.peaks);
        EXPECT_EQ (r.getStart(), c.first) << c.column << " of " << c.columns << ", " << c.peaks << " peaks";
        EXPECT_EQ (r.getEnd(), c.last) << c.column << " of " << c.columns << ", " << c.peaks << " peaks";
    }
}

TEST (ResultPage, ASilentColumnStillShowsAShortLineInItsHalo)
{
    Cooked cooked;
    juce::Array<float> silence;
    silence.insertMultiple (0, 0.0f, SlotBank::peakBins);
    cooked.proc.cooked().present (cooked.proc.cooked().elixirName(), cooked.proc.cooked().elixirPath(), silence);
    ResultPage page (cooked.proc, {});
    page.setSize (pageWidth, pageHeight);

    const auto image = probe::paint (pageWidth, pageHeight, [&] (juce::Graphics& g) { page.paint (g); });
    const auto plot = designWaveArea.reduced (14, 18);
    const auto middle = plot.getY() + plot.getHeight() / 2;
    const auto x = plot.getX() + 100;

    // Solid gold on the two rows around the centre line; the halo around them, 2.5 pixels further
    // each way; the plain box beyond.
    for (int y = middle - 8; y <= middle + 8; ++y)
    {
        const auto pixel = image.getPixelAt (x, y);
        const auto ground = image.getPixelAt (plot.getX() - 4, y);
        const auto solid = y == middle - 1 || y == middle;
        const auto halo = y >= middle - 3 && y <= middle + 2;
        const auto plain = y < middle - 4 || y > middle + 3;
        if (solid)
        {
            EXPECT_LE (probe::channelDistance (pixel, theme::gold), 2) << y;
        }
        else if (halo)
        {
            EXPECT_GT (probe::channelDistance (pixel, ground), 20) << y;
        }
        else if (plain)
        {
            EXPECT_LE (probe::channelDistance (pixel, ground), 2) << y;
        }
    }
}

TEST (ResultPage, DragStartsAtEightPixelsOncePerPressFromInsideTheWaveBox)
{
    Cooked cooked;
    RecordingResultPage page (cooked.proc);
    ASSERT_EQ (page.getWaveArea(), designWaveArea);
    const auto inside = designWaveArea.getCentre();
    using P = juce::Point<int>;

    struct Case { const char* what; P from; std::vector<P> moves; int drags; };
    const Case cases[] {
        { "7 pixels", inside, { inside + P (7, 0) }, 0 },
        { "5 and 6 pixels: 7.8 away", inside, { inside + P (5, 6) }, 0 },
        { "8 pixels", inside, { inside + P (8, 0) }, 1 },
        { "8 pixels up", inside, { inside + P (0, -8) }, 1 },
        { "on, and on again", inside, { inside + P (7, 0), inside + P (9, 0), inside + P (60, 20), inside + P (-90, 0) }, 1 },
        { "from the top-left corner", designWaveArea.getTopLeft(), { designWaveArea.getTopLeft() + P (20, 20) }, 1 },
        { "from the right edge", { designWaveArea.getRight(), inside.y }, { inside }, 0 },
        { "from the bottom edge", { inside.x, designWaveArea.getBottom() }, { inside }, 0 },
        { "from the title into the box", { 300, 40 }, { inside }, 0 },
    };
    for (const auto& c : cases)
    {
        page.drags.clear();
        const auto said = page.messages.size(); // a press that stays put is a click, which plays
        page.mouseDown (striptest::mouseAt (page, c.from));
        for (const auto to : c.moves)
            page.mouseDrag (striptest::mouseAt (page, to, c.from));
        EXPECT_EQ (page.drags.size(), c.drags) << c.what;
        EXPECT_EQ (page.isDragStarted(), c.drags > 0) << c.what;
        page.mouseUp (striptest::mouseAt (page, c.moves.back(), c.from));
        EXPECT_FALSE (page.isDragStarted());
        if (c.drags > 0)
        {
            EXPECT_EQ (page.drags[0], cooked.elixir()) << c.what;
            EXPECT_EQ (page.messages.size(), said) << c.what;
        }
    }

    // The next press may drag again.
    page.drags.clear();
    page.messages.clear();
    drag (page, inside, { inside + P (10, 0) });
    drag (page, inside, { inside + P (10, 0) });
    EXPECT_EQ (page.drags.size(), 2);
    EXPECT_TRUE (page.messages.isEmpty());
}

TEST (ResultPage, NoElixirFileNoDrag)
{
    const auto inside = designWaveArea.getCentre();
    const auto away = inside + juce::Point<int> (30, 0);

    OrrinthProcessor fresh; // never cooked
    RecordingResultPage before (fresh);
    drag (before, inside, { away });
    EXPECT_TRUE (before.drags.isEmpty());

    Cooked cooked;
    ASSERT_TRUE (cooked.elixir().deleteFile());
    RecordingResultPage page (cooked.proc);
    drag (page, inside, { away });
    EXPECT_TRUE (page.drags.isEmpty());
    EXPECT_TRUE (page.messages.isEmpty());
}

TEST (ResultPage, SaveWavOpensTheDialogOnTheElixirOrSaysItIsGone)
{
    Cooked cooked;
    RecordingResultPage page (cooked.proc);
    striptest::click (page.getSaveButton());
    ASSERT_EQ (page.dialogs.size(), 1);
    EXPECT_EQ (page.dialogs[0], cooked.elixir());
    EXPECT_TRUE (page.messages.isEmpty());

    ASSERT_TRUE (cooked.elixir().deleteFile());
    page.saveWav();
    EXPECT_EQ (page.dialogs.size(), 1);
    EXPECT_EQ (page.messages, juce::StringArray (writeFailed (cooked.proc)));
}

TEST (ResultPage, SaveDialogOutcomes)
{
    Cooked cooked;
    const auto elixir = cooked.elixir();
    const auto& tmp = cooked.tmp;
    tmp.file ("old.wav").replaceWithText ("an older kick");
    tmp.file ("plain.txt").replaceWithText ("a file, not a folder");

    struct Case { const char* what; juce::File chosen; juce::File written; juce::String message; };
    const Case cases[] {
        { "a name without extension", tmp.file ("mine"), tmp.file ("mine.wav"), "kick saved: mine.wav" },
        { "another extension", tmp.file ("mine2.aiff"), tmp.file ("mine2.wav"), "kick saved: mine2.wav" },
        { "over an older file", tmp.file ("old.wav"), tmp.file ("old.wav"), "kick saved: old.wav" },
        { "the elixir itself", elixir, elixir, "kick saved: " + elixir.getFileName() },
        { "a folder that cannot be", tmp.file ("plain.txt").getChildFile ("kick"), {},
          "(!) could not save the kick there; try another folder" },
        { "cancelled", {}, {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto elixirsBefore = elixir.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles);
        RecordingResultPage page (cooked.proc);
        ResultPage::saveDialogReturned (&page, c.chosen);
        EXPECT_EQ (page.messages, c.message.isEmpty() ? juce::StringArray() : juce::StringArray (c.message));
        if (c.written != juce::File())
        {
            EXPECT_TRUE (sameBytes (c.written, elixir));
        }
        EXPECT_EQ (elixir.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), elixirsBefore);
    }
    EXPECT_FALSE (tmp.file ("mine2.aiff").exists());
}

TEST (ResultPage, SaveDialogAfterThePageOrTheElixirWentIsHarmless)
{
    Cooked cooked;
    auto page = std::make_unique<RecordingResultPage> (cooked.proc);
    juce::Component::SafePointer<ResultPage> safe (page.get());
    page.reset();
    ResultPage::saveDialogReturned (safe, cooked.tmp.file ("late"));
    EXPECT_FALSE (cooked.tmp.file ("late.wav").exists());

    // Once the elixir is gone from disk, choosing its old place saves nothing and says so.
    RecordingResultPage other (cooked.proc);
    ASSERT_TRUE (cooked.elixir().deleteFile());
    for (const auto& chosen : { cooked.elixir(), cooked.tmp.file ("copy") })
        ResultPage::saveDialogReturned (&other, chosen);
    EXPECT_EQ (other.messages, juce::StringArray ({ "(!) could not save the kick there; try another folder",
                                                    "(!) could not save the kick there; try another folder" }));
    EXPECT_FALSE (cooked.tmp.file ("copy.wav").exists());
}

// A copy that fails part way (a full disk; here the process's file-size limit, which fails the
// same write) leaves the file it was to replace whole, and nothing else behind.
TEST (ResultPage, ASaveThatFailsKeepsTheFileItWasToReplace)
{
    Cooked cooked;
    const auto elixir = cooked.elixir();
    ASSERT_GT (elixir.getSize(), 64 * 1024);
    const auto older = cooked.tmp.file ("older.wav");
    older.replaceWithText ("an older kick, to be kept whole");

    RecordingResultPage page (cooked.proc);
    {
        rlimit before {};
        ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &before), 0);
        const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN); // the write fails instead of killing us
        rlimit small = before;
        small.rlim_cur = 32 * 1024;
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
        ResultPage::saveDialogReturned (&page, older);
        setrlimit (RLIMIT_FSIZE, &before);
        std::signal (SIGXFSZ, oldHandler);
    }
    EXPECT_EQ (page.messages, juce::StringArray ("(!) could not save the kick there; try another folder"));
    EXPECT_EQ (older.loadFileAsString(), "an older kick, to be kept whole");
    EXPECT_EQ (cooked.tmp.dir.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"),
               cooked.tmp.dir.getNumberOfChildFiles (juce::File::findFiles, "*")) << "no hidden temporary left";

    ResultPage::saveDialogReturned (&page, older);
    EXPECT_TRUE (sameBytes (older, elixir));
}

// A dialog that closes, answered or cancelled, has the whole window drawn again at once, so no
// picture of it stays behind (without a compositor nothing else would redraw it).
TEST (ResultPage, AClosedDialogHasTheWindowDrawnAgain)
{
    Cooked cooked;
    HeadlessWindow window;
    window.setBounds (0, 0, 820, 780);
    RecordingResultPage page (cooked.proc);
    page.setBounds (0, 0, 820, 700);
    window.addAndMakeVisible (page);
    window.addToDesktop (0);
    window.setVisible (true);

    for (const auto& chosen : { juce::File(), cooked.tmp.file ("kept.wav") })
    {
        SCOPED_TRACE (chosen.getFileName());
        window.takeRepainted();
        ResultPage::saveDialogReturned (&page, chosen);
        EXPECT_EQ (window.takeRepainted(), window.getLocalBounds());
    }
}

TEST (ResultPage, ExportOptionsAreKeptAndTheElixirLeavesInTheirForm)
{
    const TempHome home; // the options it keeps are this test's alone
    Cooked cooked;
    const auto first = cooked.elixir();
    ShownPage shown (cooked.proc);
    auto& page = shown.page;
    EXPECT_EQ (page.getFormatButton().getButtonText(), "WAV 24-BIT, 44.1 KHZ, STEREO ...");

    striptest::click (page.getFormatButton());
    auto* panel = page.getExportPanel();
    ASSERT_NE (panel, nullptr);
    panel->getFormatBox().setSelectedId (6, juce::sendNotificationSync); // FLAC 16-BIT
    panel->getChannelsBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FALSE (panel->getPeakKnob().isEnabled()); // only NORMALISE has a peak to set
    panel->getLevelBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_TRUE (panel->getPeakKnob().isEnabled());

    // Kept at once for every instance; the buttons say so.
    const auto kept = exportsettings::recall();
    EXPECT_EQ (kept.format, ExportOptions::Format::flac);
    EXPECT_EQ (kept.depth, ExportOptions::Depth::int16);
    EXPECT_TRUE (kept.mono);
    EXPECT_EQ (kept.level, ExportOptions::Level::normalise);
    EXPECT_EQ (page.getFormatButton().getButtonText(), "FLAC 16-BIT, 44.1 KHZ, MONO ...");

    // Dragging out takes the elixir in its new form: written again under the same number, the
    // first file kept.
    drag (page, designWaveArea.getCentre(), { designWaveArea.getCentre() + juce::Point<int> (20, 0) });
    ASSERT_EQ (page.drags.size(), 1);
    const auto flac = page.drags[0];
    EXPECT_EQ (flac.getFileExtension(), ".flac");
    EXPECT_TRUE (first.existsAsFile());
    EXPECT_EQ (cooked.proc.cooked().elixirName(), "ELIXIR #1");
    const auto back = persisttest::readAudio (flac);
    EXPECT_EQ (back.bits, 16);
    EXPECT_EQ (back.audio.getNumChannels(), 1);
    EXPECT_EQ (page.getSaveButton().getButtonText(), "SAVE FLAC...");
    EXPECT_TRUE (page.messages.contains ("elixir written as FLAC 16-bit, 44.1 kHz, mono: " + flac.getFileName()));

    // The exports beside it take them too.
    page.exportLayers();
    EXPECT_TRUE (page.layersFolder().getChildFile (page.layersFolder().getFileName() + " - MIX.flac").existsAsFile());
    EXPECT_EQ (page.messages[page.messages.size() - 1], "layers exported: 2 files into Elixirs / " + page.layersFolder().getFileName());

    // An existing folder is replaced only after the question.
    page.exportLayers();
    auto* question = page.getReplaceQuestion().getWindow();
    ASSERT_NE (question, nullptr);
    question->exitModalState (0);
    pumpMessagesUntil ([&] { return page.messages[page.messages.size() - 1].startsWith ("nothing saved"); });
    EXPECT_TRUE (page.messages[page.messages.size() - 1].startsWith ("nothing saved"));

    page.exportInstrument(); // written in the background
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! page.isExporting(); }, 30000));
    EXPECT_TRUE (page.instrumentFolder().getChildFile (page.instrumentFolder().getFileName() + ".sfz").existsAsFile());
}

// The page's exports are of the elixir it shows: the recipe as it stood at its cook, whatever
// the header did to the live recipe since (here an A/B switch, then MASTER and the note mode
// changed on B).
TEST (ResultPage, ExportsRenderTheCookedRecipeNotTheLiveOne)
{
    exportsettings::remember ({});
    Cooked cooked;
    const auto first = persisttest::readAudio (cooked.elixir());
    ShownPage shown (cooked.proc);
    auto& page = shown.page;

    cooked.proc.switchComparison();
    cooked.proc.setParamValue ("master", 0.3f);
    cooked.proc.setParamValue ("notemode", 1.0f);

    page.exportLayers();
    const auto mix = persisttest::readAudio (page.layersFolder().getChildFile (page.layersFolder().getFileName() + " - MIX.wav"));
    ASSERT_EQ (mix.audio.getNumSamples(), first.audio.getNumSamples());
    EXPECT_EQ (persisttest::largestDifference (mix.audio, first.audio), 0.0f);

    // ONE-SHOT as cooked: the root alone, at every velocity step.
    page.exportInstrument();
    const auto sfz = page.instrumentFolder().getChildFile (page.instrumentFolder().getFileName() + ".sfz");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return sfz.existsAsFile(); }, 30000));
    const auto text = sfz.loadFileAsString();
    EXPECT_EQ (text.length() - text.replace ("<region>", "").length(), 8 * juce::String ("<region>").length());

    // Written again in another form: the same kick.
    auto aiff = exportsettings::recall();
    aiff.format = ExportOptions::Format::aiff;
    exportsettings::remember (aiff);
    page.matchElixirToOptions();
    const auto again = persisttest::readAudio (cooked.elixir());
    EXPECT_EQ (cooked.elixir().getFileExtension(), ".aiff");
    ASSERT_EQ (again.audio.getNumSamples(), first.audio.getNumSamples());
    EXPECT_EQ (persisttest::largestDifference (again.audio, first.audio), 0.0f);
}

// A wide multisample is rendered and written off the message thread: the click returns at once,
// the button shows how far it has come, CANCEL stops it and nothing of the new folder is left;
// run to its end, it says what it wrote.
TEST (ResultPage, InstrumentExportRunsInTheBackgroundWithProgressAndCancel)
{
    auto wide = ExportOptions();
    wide.velocitySteps = 16;
    wide.lowNote = 0;
    wide.highNote = 127;
    exportsettings::remember (wide);
    Cooked cooked;
    cooked.proc.setParamValue ("notemode", 1.0f);
    ASSERT_TRUE (cooked.proc.cook());
    ShownPage shown (cooked.proc);
    auto& page = shown.page;
    const auto folder = page.instrumentFolder();
    const auto elixirs = folder.getParentDirectory();
    const auto hidden = [&] { return elixirs.findChildFiles (juce::File::findFilesAndDirectories, false, ".*").size(); };

    striptest::click (page.getInstrumentButton());
    EXPECT_TRUE (page.isExporting());
    EXPECT_FALSE (folder.exists());
    EXPECT_TRUE (page.getCancelButton().isShowing());
    EXPECT_FALSE (page.getLayersButton().isVisible());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return page.getInstrumentButton().getButtonText() != "EXPORTING 0 %"; }, 30000));
    EXPECT_TRUE (page.getInstrumentButton().getButtonText().startsWith ("EXPORTING "));

    striptest::click (page.getCancelButton());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! page.isExporting(); }, 30000));
    EXPECT_EQ (page.messages[page.messages.size() - 1], "export cancelled: nothing was written");
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (hidden(), 0);
    EXPECT_FALSE (page.getCancelButton().isVisible());
    EXPECT_TRUE (page.getLayersButton().isVisible());
    EXPECT_EQ (page.getInstrumentButton().getButtonText(), "EXPORT INSTRUMENT");

    striptest::click (page.getInstrumentButton());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! page.isExporting(); }, 120000));
    EXPECT_EQ (page.messages[page.messages.size() - 1], "instrument exported: 2049 files into Elixirs / " + folder.getFileName());
    EXPECT_EQ (persisttest::filesIn (folder).size(), 2049);
    EXPECT_EQ (hidden(), 0);
    exportsettings::remember ({});
}
