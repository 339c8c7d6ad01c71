#include "editor/window/OrrinthContent.h"

#include "editor/strip/BrowserDrag.h"
#include "editor/theme/FocusMarks.h"

#include "editor/widgets/KnobDefault.h"
#include "editor/theme/EditorScale.h"
#include "editor/window/FormulaDialogs.h"
#include "editor/theme/Theme.h"
#include "engine/HitVelocity.h"
#include "persistence/ExportSettings.h"
#include "persistence/DialogFolders.h"
#include "plugin/PluginProcessor.h"

namespace
{
void styleButton (juce::TextButton& button, juce::Colour background, juce::Colour text)
{
    button.setColour (juce::TextButton::buttonColourId, background);
    button.setColour (juce::TextButton::textColourOffId, text);
}

// A knob column of the header: the caption on top, the knob below it.
void placeKnob (juce::Rectangle<int> column, juce::Label& label, juce::Slider& knob)
{
    label.setBounds (column.removeFromTop (14));
    knob.setBounds (column);
}
} // namespace

OrrinthContent::OrrinthContent (OrrinthProcessor& p)
    : processor (p),
      cauldronPage (p),
      resultPage (p, [this] { showResult (false); }),
      browser (p),
      masterAttachment (p.parameterTree(), "master", masterKnob),
      punchAttachment (p.parameterTree(), "punch", punchKnob),
      outputMeter (p.outputMeter())
{
    addAndMakeVisible (cauldronPage);
    addChildComponent (resultPage);
    resultPage.onMessage = [this] (const juce::String& text) { flash (text); };
    cauldronPage.onMessage = [this] (const juce::String& text) { flash (text); };
    cauldronPage.onBrowse = [this] (int slot) { openBrowser (slot); };
    cauldronPage.onGenerate = [this] (int slot) { openGeneratePanel (slot); };
    addChildComponent (browser);
    browser.onClose = [this] { closeBrowser(); };
    browser.onGenerate = [this] (int slot) { openGeneratePanel (slot); };
    browser.onMessage = [this] (const juce::String& text) { flash (text); };

    theme::styleHeaderKnob (masterKnob, theme::gold);
    theme::styleHeaderKnob (punchKnob, theme::crimson);
    returnToDefaultOnDoubleClick (masterKnob, *p.parameterTree().getParameter ("master"));
    returnToDefaultOnDoubleClick (punchKnob, *p.parameterTree().getParameter ("punch"));
    theme::styleHeaderCaption (masterLabel);
    theme::styleHeaderCaption (punchLabel);
    versionLabel.setJustificationType (juce::Justification::centredRight);
    versionLabel.setColour (juce::Label::textColourId, theme::ink20);
    versionLabel.setFont (theme::mono (theme::typesize::small).withExtraKerningFactor (0.12f));
    statusLine.setJustificationType (juce::Justification::centredLeft);
    statusLine.setColour (juce::Label::textColourId, theme::ink20);
    statusLine.setFont (theme::serifItalic (12.0f));

    styleButton (auditionButton, theme::gold.withAlpha (0.15f), theme::gold);
    styleButton (cookButton, theme::gold, theme::window);
    styleButton (saveFormulaButton, theme::gold.withAlpha (0.12f), theme::text);
    styleButton (loadButton, theme::gold.withAlpha (0.12f), theme::text);

    for (auto* c : std::initializer_list<juce::Component*> { &masterKnob, &punchKnob, &masterLabel, &punchLabel,
                                                             &versionLabel, &auditionButton, &cookButton,
                                                             &saveFormulaButton, &loadButton, &statusLine,
                                                             &undoButton, &redoButton, &sideAButton, &sideBButton,
                                                             &copyAToBButton, &outputMeter, &playButton })
        addAndMakeVisible (c);
    theme::styleToolButton (playButton);
    playButton.setColour (juce::TextButton::buttonOnColourId, theme::crimson.withAlpha (0.6f));
    playButton.setColour (juce::TextButton::textColourOnId, theme::text);
    playButton.setTitle ("how notes play");
    playButton.setTooltip ("How notes play the kick: ONE-SHOT or CHROMATIC with its root, humanize, the gate");
    playButton.onClick = [this] { openPlayPanel(); };
    refreshPlayButton();

    for (auto* b : { &sideAButton, &sideBButton, &copyAToBButton })
        theme::styleToolButton (*b);
    sideAButton.setTitle ("recipe A");
    sideBButton.setTitle ("recipe B");
    copyAToBButton.setTitle ("copy A to B");
    sideAButton.setTooltip ("Compare: recipe A");
    sideBButton.setTooltip ("Compare: recipe B (a copy of A until you change it)");
    copyAToBButton.setTooltip ("Copies recipe A into B");
    undoButton.onClick = [this] { undo(); };
    redoButton.onClick = [this] { redo(); };
    for (auto* side : { &sideAButton, &sideBButton })
        side->onClick = [this, side]
        {
            if ((side == &sideBButton) != (processor.getComparisonSide() == 1))
            {
                Knob::finishDragsIn (*this);
                processor.switchComparison();
                flash (processor.getComparisonSide() == 1 ? "switched to B" : "switched to A");
            }
            refreshHistoryControls();
        };
    copyAToBButton.onClick = [this]
    {
        Knob::finishDragsIn (*this);
        processor.copyAToB();
        flash ("B is now a copy of A");
        refreshHistoryControls();
    };
    // A click anywhere in the window gives it the keyboard, so its shortcuts work at once.
    setWantsKeyboardFocus (true);
    refreshHistoryControls();
    addChildComponent (smoke);

    const struct { juce::SettableTooltipClient& control; const char* tip; } tips[] {
        { punchKnob, "Punch of the BASE layer" },
        { cookButton, "Renders the stack into a new elixir WAV" },
        { loadButton, "Opens a formula: one of the factory's, one of yours, or any file" },
        { saveFormulaButton, "Saves this recipe and its samples as a formula" },
    };
    for (const auto& t : tips)
        t.control.setTooltip (t.tip);
    // The hit's velocity goes through every layer's range, as COOK's does.
    auditionButton.setTooltip ("Plays the kick as it stands: one hit at velocity " + juce::String (hitvelocity::noteless)
                               + ", the hit COOK writes; on the result page, the elixir as it was written");
    outputMeter.setReduction ([&p] { return p.engine().safetyLimiter().takeReductionDb(); });
    refreshMasterTooltip();
    masterKnob.setTitle ("master");
    punchKnob.setTitle ("punch");

    auditionButton.onClick = [this] { audition(); };
    cauldronPage.getCauldron().onClick = [this] { audition(); };
    cookButton.onClick = [this] { cookClicked(); };
    saveFormulaButton.onClick = [this] { formuladialogs::openSaveDialog (*this); };
    loadButton.onClick = [this] { formulaList.open (loadButton.getBounds()); };

    // Set once every child is in place: a knob builds its value box from the look it finds
    // when its colours are set, which before this was the framework's default.
    setLookAndFeel (&lookAndFeel);

    // The cauldron keeps what this window paints behind it in its still picture.
    cauldronPage.getCauldron().setBackdrop ([this] (juce::Graphics& g)
    {
        g.setOrigin (-getLocalPoint (&cauldronPage.getCauldron(), juce::Point<int>()));
        paint (g);
    });

    buildTitle();
    processor.addChangeListener (this);
    setSize (editorscale::designWidth, editorscale::designHeight);
}

OrrinthContent::~OrrinthContent()
{
    // MASTER and PUNCH held while the window closes: their gestures close with them. PLAY's
    // panel goes with the window (it binds the processor's parameters).
    Knob::finishDragsIn (*this);
    playCallOut.reset();
    playPanel.reset();
    processor.removeChangeListener (this);
    stopTimer();
    setLookAndFeel (nullptr);
}

void OrrinthContent::showResult (bool show)
{
    browser.setVisible (false); // a cook has already put any candidate back
    cauldronPage.setVisible (! show);
    resultPage.setVisible (show);
    if (show)
        resultPage.refreshExportControls();
    resultPage.repaint();
    repaint();
}

// It opens where the slot's sample came from, else where the last sample was chosen.
void OrrinthContent::openBrowser (int slot)
{
    const auto path = processor.slots().getSlotPath (slot);
    const auto start = juce::File::isAbsolutePath (path) ? dialogfolders::nearestExistingFolder (juce::File (path).getParentDirectory())
                                                         : dialogfolders::startFolder (dialogfolders::Kind::samples, {});
    Knob::finishDragsIn (*this);
    browser.open (slot, start, cauldronPage.chosenRoot());
    resultPage.setVisible (false);
    cauldronPage.setVisible (false);
    browser.setVisible (true);
    browser.getFileList().grabKeyboardFocus();
    repaint();
}

void OrrinthContent::closeBrowser()
{
    browser.setVisible (false);
    cauldronPage.setVisible (true);
    cauldronPage.syncSlots();
    cauldronPage.refreshSlots();
    repaint();
}

void OrrinthContent::dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details)
{
    if (! browser.isVisible() || browserdrag::fileFrom (details.description) == juce::File())
        return;
    browser.setAside();
    browserAside = true;
    browser.setVisible (false);
    cauldronPage.setVisible (true);
    cauldronPage.syncSlots();
    cauldronPage.refreshSlots();
    repaint();
}

void OrrinthContent::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    if (! std::exchange (browserAside, false) || resultPage.isVisible())
        return;
    cauldronPage.setVisible (false);
    browser.setVisible (true);
    browser.refreshFit(); // a strip may have taken the row
    browser.getFileList().grabKeyboardFocus();
    repaint();
}

// On the result page the kick is the elixir as written; elsewhere the stack as it stands.
void OrrinthContent::audition()
{
    if (resultPage.isVisible())
    {
        resultPage.playElixir();
        return;
    }
    processor.engine().requestAudition();
    if (const auto unheard = processor.unheardReason(); unheard.isNotEmpty())
        flash (unheard);
}

void OrrinthContent::cookClicked()
{
    if (processor.cook (exportsettings::recall()))
        // The smoke belongs to this component, so its callback cannot outlive it.
        smoke.begin ([this] { showResult (true); });
    else
        flash (processor.cooked().statusMessage());
}

// The poll runs only while someone can see its results; coming back, it catches up at once.
void OrrinthContent::showingChanged (bool showing)
{
    if (! showing)
    {
        stopTimer();
        return;
    }
    if (! isTimerRunning())
    {
        startTimer (timerMs);
        timerCallback();
    }
}

void OrrinthContent::flash (const juce::String& text)
{
    flashText = text;
    flashUntil = clock() + readingTimeMs (text);
    showStatus (text, theme::warn);
}

juce::uint32 OrrinthContent::readingTimeMs (const juce::String& text) noexcept
{
    return juce::jlimit (flashMs, (juce::uint32) 12000, (juce::uint32) (60 * text.length()));
}

void OrrinthContent::setClock (Clock c) { clock = std::move (c); }

bool OrrinthContent::hasReached (juce::uint32 now, juce::uint32 until) noexcept
{
    // Compared as a signed distance, so a flash set just before the counter wraps still ends.
    return (juce::int32) (now - until) >= 0;
}

void OrrinthContent::timerCallback()
{
    // A window manager may minimise the window without the framework hearing of it: the poll
    // asks, and stops until the window comes back.
    if (isTimerRunning() && ! isShowing())
    {
        showingWatcher.recheck();
        return;
    }
    processor.refreshAnalysis();
    refreshHistoryControls(); // a knob gesture adds a step without a broadcast
    refreshMasterTooltip();
    refreshPlayButton();

    if (flashText.isNotEmpty() && ! hasReached (clock(), flashUntil))
        return;

    // Once a flash is over it is forgotten, so the counter's wrap-around can never revive it.
    flashText.clear();
    const auto report = restingStatus();
    showStatus (report, report.contains ("(!)") ? theme::warn : theme::ink20);
}

juce::String OrrinthContent::restingStatus() const
{
    const auto rest = processor.slots().isEmpty() ? juce::String (startHint) : processor.phase().status();
    // A solo leads: while it holds, what plays is not the whole kick.
    const auto solo = processor.engine().layerSolo().status (processor.getActiveSlots());
    return solo.isEmpty() ? rest : solo + "  /  " + rest;
}

void OrrinthContent::openGeneratePanel (int slot)
{
    auto* strip = cauldronPage.getStrip (slot);
    if (strip == nullptr)
        return;
    Knob::finishDragsIn (*this);
    generateCallOut.open (slot, *this, getLocalArea (strip, strip->getWaveArea()));
}

// A click anywhere outside the panel closes it (the box is modal while it shows).
void OrrinthContent::openPlayPanel()
{
    playCallOut.reset();
    playPanel = std::make_unique<PlayPanel> (processor);
    playPanel->onSwitch = [this] { refreshPlayButton(); }; // a host's automation shows by the timer
    playCallOut = std::make_unique<juce::CallOutBox> (*playPanel, playButton.getBounds(), this);
    playCallOut->setVisible (true);
    playCallOut->enterModalState (true);
}

PlayPanel* OrrinthContent::getPlayPanel() const
{
    return playCallOut != nullptr && playCallOut->isVisible() ? playPanel.get() : nullptr;
}

void OrrinthContent::refreshPlayButton()
{
    const auto& live = processor.layers().params();
    const auto otherwise = live.get (GlobalKey::noteMode) > 0.5f || live.get (GlobalKey::human) > 0.5f
                           || live.get (GlobalKey::gate) > 0.5f;
    playButton.setToggleState (otherwise, juce::dontSendNotification);
}

void OrrinthContent::refreshMasterTooltip()
{
    const auto over = OutputMeterBar::overshootText (processor.outputMeter().highestPeak());
    masterKnob.setTooltip (over.isEmpty() ? juce::String ("Master level of the whole kick")
                                          : "Master level of the whole kick. " + over);
}

void OrrinthContent::showStatus (const juce::String& text, juce::Colour colour)
{
    statusLine.setColour (juce::Label::textColourId, colour);
    statusLine.setText (text, juce::dontSendNotification);
}

bool OrrinthContent::keyStateChanged (bool isKeyDown)
{
    if (isKeyDown)
        focusmarks::keyboardUsed();
    return false; // still the focused control's to act on
}

bool OrrinthContent::keyPressed (const juce::KeyPress& key)
{
    // Space on the result page plays the elixir, wherever the focus is in the window.
    if (key == juce::KeyPress (juce::KeyPress::spaceKey) && resultPage.isVisible())
    {
        resultPage.playElixir();
        return true;
    }
    const auto mods = key.getModifiers();
    if (! mods.isCommandDown() || mods.isAltDown())
        return false;
    const auto code = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    if (code == 'z' && ! mods.isShiftDown())
        undo();
    else if ((code == 'z' && mods.isShiftDown()) || (code == 'y' && ! mods.isShiftDown()))
        redo();
    else
        return false;
    return true;
}

// A knob still held when the history moves ends its drag first: that drag is the step undone.
void OrrinthContent::undo()
{
    Knob::finishDragsIn (*this);
    const auto name = processor.history().undoName();
    if (processor.undo())
        flash ("undone: " + name);
    refreshHistoryControls();
}

void OrrinthContent::redo()
{
    Knob::finishDragsIn (*this);
    const auto name = processor.history().redoName();
    if (processor.redo())
        flash ("redone: " + name);
    refreshHistoryControls();
}

void OrrinthContent::refreshHistoryControls()
{
    const auto& history = processor.history();
    undoButton.setEnabled (history.canUndo());
    redoButton.setEnabled (history.canRedo());
    undoButton.setTooltip (history.canUndo() ? "undo " + history.undoName() : juce::String ("nothing to undo"));
    redoButton.setTooltip (history.canRedo() ? "redo " + history.redoName() : juce::String ("nothing to redo"));
    const auto side = processor.getComparisonSide();
    sideAButton.setToggleState (side == 0, juce::dontSendNotification);
    sideBButton.setToggleState (side == 1, juce::dontSendNotification);
}

void OrrinthContent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refreshHistoryControls();
    cauldronPage.syncSlots();
    cauldronPage.refreshSlots();
    resultPage.repaint();
    // An undo, an A/B switch or a host's automation may change the stack the browser judges by.
    if (browser.isVisible() && ! processor.candidate().isActive())
        browser.refreshFit();
}

juce::FileChooser& OrrinthContent::holdFormulaChooser (std::unique_ptr<juce::FileChooser> chooser)
{
    formulaChooser = std::move (chooser);
    return *formulaChooser;
}

void OrrinthContent::resized()
{
    cauldronPage.getCauldron().backdropChanged();
    auto inner = getLocalBounds().reduced (16);

    auto header = inner.removeFromTop (56);
    // Undo, redo and the A/B comparison sit in the title row, between the title and AUDITION.
    const auto historyRow = juce::Rectangle<int> (238, 18, 166, 22);
    undoButton.setBounds (historyRow.withWidth (26));
    redoButton.setBounds (historyRow.withX (268).withWidth (26));
    sideAButton.setBounds (historyRow.withX (310).withWidth (24));
    sideBButton.setBounds (historyRow.withX (336).withWidth (24));
    copyAToBButton.setBounds (historyRow.withX (364).withWidth (40));
    playButton.setBounds (historyRow.withX (166).withWidth (56));
    auto controls = header.removeFromRight (juce::jmin (388, header.getWidth()));
    auditionButton.setBounds (controls.removeFromLeft (92).withSizeKeepingCentre (92, 34));
    controls.removeFromLeft (6);
    cookButton.setBounds (controls.removeFromLeft (92).withSizeKeepingCentre (92, 38));
    controls.removeFromLeft (6);
    placeKnob (controls.removeFromLeft (92), punchLabel, punchKnob);
    controls.removeFromLeft (6);
    // The output meter stands at the column's right edge, as tall as MASTER's caption and knob.
    outputMeter.setBounds (controls.removeFromRight (7).withTrimmedTop (2).withTrimmedBottom (4));
    controls.removeFromRight (3);
    placeKnob (controls, masterLabel, masterKnob);

    auto bottom = inner.removeFromBottom (22);
    saveFormulaButton.setBounds (bottom.removeFromRight (112));
    bottom.removeFromRight (6);
    loadButton.setBounds (bottom.removeFromRight (62));
    bottom.removeFromRight (10);
    versionLabel.setBounds (bottom.removeFromRight (74));
    statusLine.setBounds (bottom);

    inner.removeFromTop (8);
    inner.removeFromBottom (4);
    cauldronPage.setBounds (inner);
    resultPage.setBounds (inner);
    browser.setBounds (inner);

    smoke.setBounds (getLocalBounds());
}
