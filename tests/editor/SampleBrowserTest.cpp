#include "DisplayPointer.h"
#include "ScreenPixels.h"
#include "EngineFixtures.h"
#include "MessagePump.h"
#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "editor/window/OrrinthEditor.h"
#include "editor/widgets/OrrinthLookAndFeel.h"
#include "threads/LeftBehindPools.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The sample browser in a real window: step through a folder of kicks with the keyboard,
// hear each one in the stack, keep one, and take it back.

namespace
{
bool hitSounds (OrrinthProcessor& p)
{
    const auto out = enginetest::play (p, {}, 4096, 512);
    return out.getMagnitude (0, 0, out.getNumSamples()) > 0.01f;
}

void press (juce::Component& c, int key, juce::ModifierKeys mods = {})
{
    c.keyPressed (juce::KeyPress (key, mods, 0));
    pumpMessages (20);
}

// The page on a folder, its analysis and ranking collected (rows sorted by fit move until then).
void showSettled (SampleBrowser& browser, const juce::File& folder)
{
    browser.showFolder (folder);
    const auto settled = [&browser]
    {
        for (int row = 0; row < browser.getNumShown(); ++row)
            if (! browser.getShownFacts (row).has_value())
                return false;
        return ! browser.isTimerRunningForPicture();
    };
    for (int tries = 0; tries < 2000 && ! settled(); ++tries)
    {
        browser.collectAnalysis();
        juce::Thread::sleep (5);
    }
}

// The editor in a window on the display, its browser page at hand; the window goes with it.
struct OnScreen
{
    explicit OnScreen (OrrinthProcessor& p) : editor (p)
    {
        editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor.setVisible (true);
    }
    ~OnScreen() { editor.removeFromDesktop(); }

    OrrinthEditor editor;
    OrrinthContent& content { editor.getContent() };
    SampleBrowser& browser { content.getBrowser() };
};

// A stack of three plain kicks in the first three slots; whether all three loaded.
bool loadLayers (OrrinthProcessor& p, const testaudio::TempFolder& tmp)
{
    bool all = true;
    for (int slot = 0; slot < 3; ++slot)
        all = p.loadSampleIntoSlot (slot, slottest::writeKick (tmp.file ("layer" + juce::String (slot) + ".wav"), 0.4, 44100.0, 1,
                                                               50.0 + 30.0 * slot))
              && all;
    return all;
}

struct KitFolder
{
    testaudio::TempFolder tmp;
    juce::File kit = tmp.file ("Kit");

    KitFolder()
    {
        kit.createDirectory();
        for (const auto* name : { "kick a.wav", "kick b.flac", "kick c.wav" })
            slottest::writeKick (kit.getChildFile (name), 0.3, 44100.0, 1, 45.0 + name[5] * 0.2);
        kit.getChildFile ("kick d.wav").replaceWithText ("broken");
    }

    void show (SampleBrowser& browser) const { showSettled (browser, kit); }
};

// The kit beside a stack of three plain kicks, the editor on the display and the display's own
// pointer to press and move in it.
class SampleBrowserPointer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (loaded);
        ASSERT_TRUE (pointer.isReady());
    }

    const KitFolder folder;
    OrrinthProcessor p;
    const bool loaded = loadLayers (p, folder.tmp);
    OnScreen window { p };
    OrrinthContent& content { window.content };
    SampleBrowser& browser { window.browser };
    DisplayPointer pointer;
};
} // namespace

TEST (SampleBrowser, StepHearKeepAndUndoInAWindow)
{
    const KitFolder folder;
    const auto& tmp = folder.tmp;
    const auto& kit = folder.kit;
    OrrinthProcessor p;
    ASSERT_TRUE (loadLayers (p, tmp));

    OnScreen window (p);
    auto& content = window.content;
    auto& browser = window.browser;
    const auto oldAudio = p.slots().snapshot (1).audio;
    const auto steps = p.history().size();

    striptest::click (content.getCauldronPage().getStrip (1)->getBrowseButton());
    ASSERT_TRUE (browser.isVisible());
    EXPECT_FALSE (content.getCauldronPage().isVisible());
    EXPECT_EQ (browser.getSlot(), 1);
    EXPECT_EQ (browser.getFolder(), tmp.dir) << "where the slot's sample came from";

    folder.show (browser);
    ASSERT_EQ (browser.getNumShown(), 4);
    ASSERT_TRUE (browser.getShownFacts (0).has_value());
    EXPECT_EQ (browser.getShownFacts (0)->state, FileFacts::State::ready);
    EXPECT_EQ (browser.getShownFacts (3)->state, FileFacts::State::unreadable);

    // Down steps from candidate to candidate; each is heard in the stack at once.
    auto& list = browser.getFileList();
    for (int row = 0; row < 3; ++row)
    {
        press (list, juce::KeyPress::downKey);
        ASSERT_EQ (list.getSelectedRow(), row);
        ASSERT_TRUE (p.candidate().isActive());
        EXPECT_EQ (p.slots().getSlotSampleName (1), browser.getShownFile (row).getFileNameWithoutExtension());
        EXPECT_TRUE (p.engine().isAuditionPending());
        EXPECT_TRUE (hitSounds (p));
    }
    EXPECT_EQ (p.history().size(), steps) << "trying is no step";

    // SOLO plays the candidate alone: the very hit the stack gives with the other layers'
    // mix at zero (each heard after the last hit has died away).
    const auto quiet = [&p] { enginetest::play (p, {}, 88200, 512); };
    quiet();
    striptest::click (browser.getSoloToggle());
    ASSERT_TRUE (p.engine().isAuditionPending());
    const auto alone = enginetest::play (p, {}, 8192, 512);
    striptest::click (browser.getSoloToggle());
    quiet();
    const auto mixes = std::make_pair (slottest::valueOf (p, "mix0"), slottest::valueOf (p, "mix2"));
    p.setParamValue ("mix0", 0.0f);
    p.setParamValue ("mix2", 0.0f);
    p.engine().requestAudition();
    const auto muted = enginetest::play (p, {}, 8192, 512);
    p.setParamValue ("mix0", mixes.first);
    p.setParamValue ("mix2", mixes.second);
    EXPECT_GT (alone.getMagnitude (0, 0, alone.getNumSamples()), 0.01f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < alone.getNumSamples(); ++i)
            ASSERT_EQ (alone.getSample (c, i), muted.getSample (c, i)) << c << " " << i;

    // Return keeps the one on trial and goes back to the cauldron.
    press (list, juce::KeyPress::returnKey);
    EXPECT_FALSE (browser.isVisible());
    EXPECT_TRUE (content.getCauldronPage().isVisible());
    EXPECT_EQ (p.slots().getSlotSampleName (1), "kick c");
    EXPECT_EQ (p.history().undoName(), "load CORE");

    press (content, 'z', juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (p.slots().snapshot (1).audio, oldAudio);

    // Escape after a trial leaves the slot exactly as it was.
    striptest::click (content.getCauldronPage().getStrip (1)->getBrowseButton());
    browser.showFolder (kit);
    browser.getFileList().grabKeyboardFocus();
    press (browser.getFileList(), juce::KeyPress::downKey);
    ASSERT_TRUE (p.candidate().isActive());
    press (browser, juce::KeyPress::escapeKey);
    EXPECT_FALSE (p.candidate().isActive());
    EXPECT_EQ (p.slots().snapshot (1).audio, oldAudio);
    EXPECT_FALSE (browser.isVisible());

    // The tool row's BROWSE aims at the slot last browsed or loaded.
    striptest::click (content.getCauldronPage().getBrowseButton());
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (browser.getSlot(), 1);
    press (browser, juce::KeyPress::escapeKey);

    // The wave box's menu (a right click) offers the browser too.
    auto& strip = *content.getCauldronPage().getStrip (2);
    striptest::click (strip, strip.getWaveArea().getCentre(), juce::ModifierKeys::rightButtonModifier);
    auto& desktop = juce::Desktop::getInstance();
    juce::Component* menu = nullptr;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i) != &window.editor)
            menu = desktop.getComponent (i);
    ASSERT_NE (menu, nullptr) << "a menu on screen";
    for (const auto key : { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey })
        menu->keyPressed (juce::KeyPress (key));
    pumpMessages (100);
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (browser.getSlot(), 2);
    press (browser, juce::KeyPress::escapeKey);
}

// The editor opens without reading the browser's cache: it is read when the page first shows,
// so facts written after the window opened (by another instance, say) answer at once.
TEST (SampleBrowser, ReadsItsCacheWhenThePageFirstShowsNotWithTheWindow)
{
    // A kick of its own: the facts planted are found by content, by any later test too.
    testaudio::TempFolder tmp;
    const auto known = slottest::writeKick (tmp.file ("planted.wav"), 0.2, 44100.0, 1, 61.7);
    ASSERT_TRUE (AnalysisCache::defaultFile().deleteFile());
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    pumpMessages (50);

    {
        AnalysisCache other (AnalysisCache::defaultFile());
        FileFacts facts;
        facts.problem = "known from the cache";
        other.store (FileKey::of (known), AnalysisCache::contentHashOf (known), facts);
        ASSERT_TRUE (other.save());
    }

    auto& content = editor.getContent();
    auto& browser = content.getBrowser();
    striptest::click (content.getCauldronPage().getStrip (0)->getBrowseButton());
    ASSERT_TRUE (browser.isVisible());
    browser.showFolder (tmp.dir);
    int row = 0;
    while (row < browser.getNumShown() && browser.getShownFile (row) != known)
        ++row;
    ASSERT_LT (row, browser.getNumShown());
    ASSERT_TRUE (browser.getShownFacts (row).has_value()) << "read from the cache as the page showed";
    EXPECT_EQ (browser.getShownFacts (row)->problem, "known from the cache");
    press (browser, juce::KeyPress::escapeKey);
    editor.removeFromDesktop();
}

// Closing the window while a job waits in a read that never returns (a named pipe nobody
// writes to, as a network share that stopped answering) does not wait for the job.
TEST (SampleBrowser, ClosingTheWindowDoesNotWaitForAJobStuckInARead)
{
    testaudio::TempFolder tmp;
    const auto stuck = tmp.file ("stuck.wav");
    ASSERT_EQ (::mkfifo (stuck.getFullPathName().toRawUTF8(), 0644), 0);
    OrrinthProcessor p;
    auto editor = std::make_unique<OrrinthEditor> (p);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    auto& content = editor->getContent();
    striptest::click (content.getCauldronPage().getStrip (0)->getBrowseButton());
    content.getBrowser().showFolder (tmp.dir);

    // A writer can open the pipe only once the job has opened it to read; the job then waits
    // for bytes that never come.
    int writer = -1;
    for (int tries = 0; tries < 2000 && (writer = ::open (stuck.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK)) < 0; ++tries)
        juce::Thread::sleep (5);
    ASSERT_GE (writer, 0);
    juce::Thread::sleep (20);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    editor.reset();
    const auto closeMs = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_LT (closeMs, 1000.0) << "it waited 10 s, then the framework's 5 s";
    RecordProperty ("close_ms", juce::String (closeMs, 1).toStdString());

    // The pipe ends: the job left behind ends too, and its threads go.
    EXPECT_EQ (leftbehind::count(), 1);
    ::close (writer);
    for (int tries = 0; tries < 400 && (leftbehind::sweep(), leftbehind::count()) > 0; ++tries)
        juce::Thread::sleep (5);
    EXPECT_EQ (leftbehind::count(), 0);
}

// A row dragged out of the list shows the shelf, loads on the strip it is released over as
// one step (the slot the page aims at gets its own sample back), and the page returns.
TEST_F (SampleBrowserPointer, ARowDraggedOntoAStripLoadsThere)
{
    auto& list = browser.getFileList();
    const auto aimedAudio = p.slots().snapshot (1).audio;
    const auto steps = p.history().size();

    content.openBrowser (1);
    folder.show (browser);
    pumpMessages (100); // the window mapped before the pointer goes to it
    auto& target = *content.getCauldronPage().getStrip (2);
    const auto drop = target.getWaveArea().getCentre();
    const auto row = list.getRowPosition (0, true).getCentre();
    pointer.moveTo (list, row);
    pointer.press();
    ASSERT_TRUE (p.candidate().isActive()) << "the press tries the row";
    pointer.moveTo (list, row + juce::Point<int> (30, 6));
    EXPECT_FALSE (browser.isVisible());
    ASSERT_TRUE (content.getCauldronPage().isVisible());
    EXPECT_FALSE (p.candidate().isActive());
    EXPECT_EQ (p.slots().snapshot (1).audio, aimedAudio);

    pointer.moveTo (target, drop);
    EXPECT_TRUE (target.isDragOver());
    pointer.release();
    pumpMessagesUntil ([&] { return browser.isVisible() && p.history().size() == steps + 1; });
    EXPECT_EQ (p.slots().getSlotSampleName (2), "kick a");
    EXPECT_EQ (p.history().size(), steps + 1);
    EXPECT_EQ (p.history().undoName(), juce::String ("load ") + slotSpecs[2].name);
    EXPECT_EQ (content.getStatusLine().getText(), juce::String ("kick a is now SPARK")) << "said as KEEP says it";
    EXPECT_EQ (p.slots().snapshot (1).audio, aimedAudio);
    EXPECT_TRUE (browser.isVisible());
    EXPECT_FALSE (target.isDragOver());

    // Released anywhere but a strip, it loads nothing.
    pointer.moveTo (list, list.getRowPosition (1, true).getCentre());
    pointer.press();
    pointer.moveTo (list, list.getRowPosition (1, true).getCentre() + juce::Point<int> (30, 6));
    pointer.moveTo (content.getAuditionButton(), { 2, 2 });
    pointer.release();
    // A drop nowhere sends the row's picture back as a fading window of its own: it must be
    // gone before the display is.
    pumpMessagesUntil ([&] { return browser.isVisible() && ! juce::Desktop::getInstance().getAnimator().isAnimating(); });
    EXPECT_EQ (p.history().size(), steps + 1);
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (p.slots().getSlotSampleName (2), "kick a");
}

// + PLACE keeps the folder shown among the places, for this page and the next; a click opens
// it, a right click on it takes it away again.
TEST (SampleBrowser, APlaceAddedFromThePageStaysUntilRemoved)
{
    const KitFolder folder;
    OrrinthProcessor p;
    OnScreen window (p);
    auto& content = window.content;
    auto& browser = window.browser;
    const auto placeOf = [&browser] (const juce::File& f)
    {
        const auto& all = browser.getPlaces();
        const auto found = std::find_if (all.begin(), all.end(), [&f] (const auto& place) { return place.folder == f; });
        return found == all.end() ? -1 : (int) (found - all.begin());
    };

    content.openBrowser (0);
    browser.showFolder (folder.kit);
    EXPECT_EQ (placeOf (folder.kit), -1);
    striptest::click (browser.getAddPlaceButton());
    ASSERT_GE (placeOf (folder.kit), 0);
    EXPECT_EQ (browser.getPlaces()[(size_t) placeOf (folder.kit)].name, "Kit");
    browser.close();
    content.openBrowser (0);
    const auto row = placeOf (folder.kit);
    ASSERT_GE (row, 0) << "kept for the next time";

    // A click opens it, and opens it again once the page has opened elsewhere while it is
    // still highlighted from before (a click that changes no selection).
    auto& list = browser.getPlaceList();
    const auto clickRow = [&] (juce::ModifierKeys buttons)
    {
        list.scrollToEnsureRowIsOnscreen (row);
        auto* rowComponent = list.getComponentAt (list.getRowPosition (row, true).getCentre());
        ASSERT_NE (rowComponent, nullptr);
        striptest::click (*rowComponent, rowComponent->getLocalBounds().getCentre(), buttons);
    };
    clickRow (juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (browser.getFolder().getFullPathName(), folder.kit.getFullPathName());
    browser.close();
    content.openBrowser (0);
    ASSERT_NE (browser.getFolder(), folder.kit);
    ASSERT_TRUE (list.isRowSelected (row));
    clickRow (juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (browser.getFolder().getFullPathName(), folder.kit.getFullPathName());
    EXPECT_EQ (browser.getNumShown(), 4);

    clickRow (juce::ModifierKeys::rightButtonModifier);
    auto& desktop = juce::Desktop::getInstance();
    juce::Component* menu = nullptr;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i) != &window.editor)
            menu = desktop.getComponent (i);
    ASSERT_NE (menu, nullptr);
    EXPECT_NE (dynamic_cast<OrrinthLookAndFeel*> (&menu->getLookAndFeel()), nullptr) << "the menu in the window's own look";
    for (const auto key : { juce::KeyPress::downKey, juce::KeyPress::returnKey })
        menu->keyPressed (juce::KeyPress (key));
    pumpMessages (100);
    EXPECT_EQ (placeOf (folder.kit), -1);
    browser.close();
}

// Over a click-only stack the page opens sorted by fit: the gap line names the sub, the subs
// come first with a score and their parts in the tooltip, and a copy 6 dB louder scores and
// auditions as its quieter twin (MATCH), TRIM moving the level of the one on trial.
TEST (SampleBrowser, FitsBestFirstAndEveryCandidateHeardAtOneLevel)
{
    testaudio::TempFolder tmp;
    const auto kit = tmp.file ("Kit");
    ASSERT_TRUE (kit.createDirectory());
    auto loud = testaudio::kickBody (50.0, 0.5, 0.25f);
    loud.applyGain (2.0f);
    ASSERT_TRUE (testaudio::writeAudioFile (kit.getChildFile ("a click.wav"), testaudio::clickBurst (0.5f), 44100.0));
    ASSERT_TRUE (testaudio::writeAudioFile (kit.getChildFile ("b sub.wav"), testaudio::kickBody (50.0, 0.5, 0.25f), 44100.0));
    ASSERT_TRUE (testaudio::writeAudioFile (kit.getChildFile ("c sub louder.wav"), loud, 44100.0));
    const auto stackClick = tmp.file ("stack click.wav");
    ASSERT_TRUE (testaudio::writeAudioFile (stackClick, testaudio::clickBurst (0.5f), 44100.0));

    OrrinthProcessor p;
    ASSERT_TRUE (p.loadSampleIntoSlot (0, stackClick));
    OnScreen window (p);
    auto& content = window.content;
    auto& browser = window.browser;
    content.openBrowser (1);
    EXPECT_EQ (browser.getSortBox().getText(), "fits best");
    EXPECT_TRUE (browser.getGapLine().contains ("sub thin")) << browser.getGapLine();

    browser.showFolder (kit);
    const auto allJudged = [&browser]
    {
        for (int row = 0; row < browser.getNumShown(); ++row)
            if (! browser.getShownJudgement (row))
                return false;
        return true;
    };
    for (int tries = 0; tries < 2000 && ! allJudged(); ++tries)
    {
        browser.collectAnalysis();
        juce::Thread::sleep (5);
    }
    ASSERT_TRUE (allJudged());
    ASSERT_EQ (browser.getNumShown(), 3);
    EXPECT_TRUE (browser.getShownFile (0).getFileName().contains ("sub"));
    EXPECT_TRUE (browser.getShownFile (1).getFileName().contains ("sub"));
    EXPECT_EQ (browser.getShownFile (2).getFileName(), "a click.wav");
    EXPECT_NEAR (browser.getShownJudgement (0)->score.total, browser.getShownJudgement (1)->score.total, 0.5);
    const auto tip = browser.getFileList().getModel()->getTooltipForRow (0);
    for (const auto* part : { "fit ", "low end", "transient", "masking" })
        EXPECT_TRUE (tip.contains (part)) << tip;

    // Each sub alone, as SOLO plays it: the same peak whichever copy is on trial.
    auto& list = browser.getFileList();
    list.grabKeyboardFocus();
    striptest::click (browser.getSoloToggle());
    std::vector<float> gains;
    const auto soloPeak = [&] (int row)
    {
        enginetest::play (p, {}, 88200, 512);
        list.selectRow (row);
        pumpMessages (20);
        EXPECT_TRUE (p.candidate().isActive());
        gains.push_back (p.engine().trialGain (1));
        const auto hit = enginetest::play (p, {}, 8192, 512);
        return hit.getMagnitude (0, 0, hit.getNumSamples());
    };
    const auto quietRow = browser.getShownFile (0).getFileName() == "b sub.wav" ? 0 : 1;
    const auto quietPeak = soloPeak (quietRow), louderPeak = soloPeak (1 - quietRow);
    EXPECT_GT (quietPeak, 0.01f);
    EXPECT_NEAR (louderPeak / quietPeak, 1.0f, 0.03f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (gains[1] / gains[0]), -6.0f, 0.3f) << "the louder copy is brought down";
    const auto matched = gains[1];

    // TRIM moves the level of the one on trial at once; MATCH off plays it as it is.
    browser.getTrimSlider().setValue (-6.0, juce::sendNotificationSync);
    EXPECT_NEAR (p.engine().trialGain (1), matched * 0.5f, 0.01f);
    browser.getTrimSlider().setValue (0.0, juce::sendNotificationSync);
    striptest::click (browser.getMatchToggle());
    EXPECT_FLOAT_EQ (p.engine().trialGain (1), 1.0f);

    // KEEP keeps the slot's own level: the match was for listening only.
    const auto gain = slottest::valueOf (p, "gain1");
    browser.keep();
    EXPECT_FLOAT_EQ (p.engine().trialGain (1), 1.0f);
    EXPECT_EQ (slottest::valueOf (p, "gain1"), gain);

    // The stack changing under an open page (an undo here) is judged anew.
    content.openBrowser (2);
    EXPECT_TRUE (browser.getGapLine().contains ("no gap")) << browser.getGapLine();
    ASSERT_TRUE (p.undo());
    pumpMessagesUntil ([&] { return browser.getGapLine().contains ("sub thin"); });
    EXPECT_TRUE (browser.getGapLine().contains ("sub thin")) << browser.getGapLine();
}

// A producer's folder of one-shots of every kind, browsed for each of the three named slots
// over the other two: the kind the slot's job needs comes first, and trying a poor fit puts
// on the gap line what it lacks for that job.
TEST (SampleBrowser, EachSlotRanksTheKindItsJobNeedsFirstAndSaysWhyAPoorFitIsPoor)
{
    testaudio::TempFolder tmp;
    const auto shots = tmp.file ("One shots");
    ASSERT_TRUE (shots.createDirectory());
    const std::pair<const char*, juce::AudioBuffer<float>> kinds[] {
        { "kick.wav", testaudio::fullKick (58.3, 0.4f) }, { "sub.flac", testaudio::sub808 (51.9, 0.4f) },
        { "hat.wav", testaudio::closedHat (0.4f) },       { "snare.flac", testaudio::snare (0.4f) },
        { "clap.wav", testaudio::clap (0.4f) },           { "click.wav", testaudio::clickBurst (0.3f) },
    };
    for (const auto& [name, audio] : kinds)
        ASSERT_TRUE (testaudio::writeAudioFile (shots.getChildFile (name), audio, 44100.0));
    OrrinthProcessor p;
    const std::pair<const char*, juce::AudioBuffer<float>> stack[] {
        { "base 808.wav", testaudio::sub808 (55.0, 0.5f) },
        { "core kick.wav", testaudio::fullKick (55.0, 0.5f) },
        { "spark click.wav", testaudio::clickBurst (0.5f) },
    };
    for (int slot = 0; slot < 3; ++slot)
    {
        const auto file = tmp.file (stack[slot].first);
        ASSERT_TRUE (testaudio::writeAudioFile (file, stack[slot].second, 44100.0));
        ASSERT_TRUE (p.loadSampleIntoSlot (slot, file));
    }
    OnScreen window (p);
    auto& content = window.content;
    auto& browser = window.browser;

    const struct
    {
        int slot;
        const char* first;
        const char* poor;
        const char* because;
    } cases[] {
        { 0, "sub", "hat", "nothing below 120 Hz for the low end" },
        { 1, "kick", "snare", "only 50 % of it below 1 kHz for the body" },
        { 2, "hat", "sub", "no click above 2 kHz in its first 10 ms for transient and colour" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (slotSpecs[(size_t) c.slot].name);
        content.openBrowser (c.slot);
        showSettled (browser, shots);
        ASSERT_EQ (browser.getNumShown(), 6);
        EXPECT_EQ (browser.getSortBox().getText(), "fits best");
        EXPECT_EQ (browser.getShownFile (0).getFileNameWithoutExtension(), juce::String (c.first));
        EXPECT_FALSE (browser.getGapLine().contains (";")) << "nothing on trial: " << browser.getGapLine();

        int poorRow = -1;
        for (int row = 0; row < browser.getNumShown(); ++row)
            if (browser.getShownFile (row).getFileNameWithoutExtension() == c.poor)
                poorRow = row;
        ASSERT_GE (poorRow, 0);
        browser.getFileList().selectRow (poorRow);
        pumpMessages (20);
        ASSERT_TRUE (p.candidate().isActive());
        EXPECT_TRUE (browser.getGapLine().contains (juce::String (c.poor) + ": " + c.because)) << browser.getGapLine();
        EXPECT_TRUE (browser.getFileList().getModel()->getTooltipForRow (poorRow).contains (c.because))
            << browser.getFileList().getModel()->getTooltipForRow (poorRow);

        // The one that fits needs no excuse.
        browser.getFileList().selectRow (0);
        pumpMessages (20);
        EXPECT_FALSE (browser.getGapLine().contains (";")) << browser.getGapLine();
        browser.close();
    }
    EXPECT_EQ (p.slots().getSlotSampleName (0), "base 808") << "trying changed no slot";
}

// Into a folder with as many sub-folders as the one before: the list on screen shows the new
// names, so the row clicked is the folder it names.
TEST_F (SampleBrowserPointer, TheFolderListShowsTheFoldersItOpens)
{
    testaudio::TempFolder tmp;
    for (const auto* path : { "Drums/Kicks", "Drums/Toms", "Snares" })
        ASSERT_TRUE (tmp.file (path).createDirectory());
    content.openBrowser (0);
    browser.showFolder (tmp.dir);
    pumpMessages (100);

    auto& list = browser.getFolderList();
    ASSERT_EQ (list.getModel()->getNumRows(), 3) << ".. up, Drums/, Snares/";
    const auto staleRows = [&]
    {
        pumpMessages (100);
        const auto rows = list.getRowPosition (0, true).getUnion (list.getRowPosition (2, true));
        const auto shown = screenpixels::shown (list), painted = screenpixels::painted (list);
        return screenpixels::differing (shown.getClippedImage (rows), painted.getClippedImage (rows));
    };
    EXPECT_EQ (staleRows(), 0);
    pointer.moveTo (list, list.getRowPosition (1, true).getCentre());
    pointer.press();
    pointer.release();
    ASSERT_EQ (browser.getFolder(), tmp.file ("Drums"));
    ASSERT_EQ (list.getModel()->getNumRows(), 3) << ".. up, Kicks/, Toms/";
    pointer.moveTo (browser, { 4, 4 }); // no hover left on the list
    EXPECT_EQ (staleRows(), 0) << "the rows still show the folder before";
    browser.close();
}

// A click on a row's star marks the file and nothing else: the row on trial stays on trial,
// nothing plays, and the starred row is not selected.
TEST_F (SampleBrowserPointer, AStarClickOnlyStars)
{
    content.openBrowser (1);
    browser.getSortBox().setSelectedId (1); // by name: the rows stay where they are
    folder.show (browser);
    pumpMessages (100);

    auto& list = browser.getFileList();
    const auto pressAt = [&] (int row, int x)
    {
        pointer.moveTo (list, { x, list.getRowPosition (row, true).getCentreY() });
        pointer.press();
        pointer.release();
    };
    pressAt (0, list.getWidth() / 2);
    ASSERT_TRUE (p.candidate().isActive());
    ASSERT_EQ (p.slots().getSlotSampleName (1), "kick a");
    enginetest::play (p, {}, 4096, 512); // the hit it asked for
    ASSERT_FALSE (p.engine().isAuditionPending());

    const BrowserPlaces places;
    for (const auto row : { 1, 0 })
    {
        SCOPED_TRACE (row);
        pressAt (row, 11);
        EXPECT_TRUE (places.isFavourite (browser.getShownFile (row)));
        EXPECT_EQ (list.getSelectedRow(), 0);
        EXPECT_EQ (p.slots().getSlotSampleName (1), juce::String ("kick a")) << "still the one on trial";
        EXPECT_FALSE (p.engine().isAuditionPending()) << "nothing plays";
    }
    pressAt (1, 11);
    EXPECT_FALSE (places.isFavourite (browser.getShownFile (1))) << "a second click takes the star away";
    EXPECT_EQ (list.getSelectedRow(), 0);
    browser.close();
}

// Real keys through the window: Down in the filter goes on to the file list's first row (or the
// one selected), tried as Down there tries it; Tab from the filter goes straight to the file list.
TEST (SampleBrowserKeys, DownInTheFilterAndTabFromItReachTheFileList)
{
    const KitFolder folder;
    OrrinthProcessor p;
    ASSERT_TRUE (loadLayers (p, folder.tmp));
    OnScreen window (p);
    auto& browser = window.browser;
    striptest::click (window.content.getCauldronPage().getStrip (1)->getBrowseButton());
    folder.show (browser);
    auto* peer = window.editor.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto key = [peer] (int code)
    {
        peer->handleKeyUpOrDown (true);
        peer->handleKeyPress (juce::KeyPress (code));
        peer->handleKeyUpOrDown (false);
        pumpMessages (20);
    };
    auto& list = browser.getFileList();
    const auto inList = [&list] { return list.hasKeyboardFocus (true); };

    for (const auto selected : { -1, 2 })
    {
        SCOPED_TRACE (selected);
        if (selected >= 0)
            list.selectRow (selected);
        ASSERT_NE (browser.getFilter(), nullptr);
        browser.getFilter()->grabKeyboardFocus();
        key (juce::KeyPress::downKey);
        EXPECT_TRUE (inList());
        EXPECT_EQ (list.getSelectedRow(), selected >= 0 ? selected : 0);
        EXPECT_TRUE (p.candidate().isActive());
    }

    browser.getFilter()->grabKeyboardFocus();
    key (juce::KeyPress::tabKey);
    EXPECT_TRUE (inList()) << "the files come next after the filter";
}
