#pragma once

#include "editor/cauldron/CauldronPage.h"
#include "editor/widgets/Knob.h"
#include "editor/panels/PlayPanel.h"
#include "editor/widgets/PrimaryButton.h"
#include "editor/pages/ReplaceQuestion.h"
#include "editor/widgets/ShowingWatcher.h"
#include "editor/widgets/UndoArrowButton.h"
#include "editor/widgets/OrrinthLookAndFeel.h"
#include "editor/widgets/OutputMeterBar.h"
#include "editor/window/FormulaListCallOut.h"
#include "editor/panels/GenerateCallOut.h"
#include "editor/window/HoverTooltips.h"
#include "editor/pages/ResultPage.h"
#include "editor/pages/SampleBrowser.h"
#include "editor/cauldron/SmokeOverlay.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class OrrinthProcessor;

// Everything inside the editor window, always laid out at the design size (the editor scales
// it): the header with emblem, liquid title, AUDITION, COOK and the PUNCH and MASTER knobs; the
// cauldron page or the result page; the bottom bar with the status line, the version, LOAD and
// SAVE FORMULA; and the smoke that covers the change to the result page. The status line shows
// a message for as long as it takes to read (short ones for 2.5 s) and otherwise the
// processor's phase report.
class OrrinthContent : public juce::Component,
                       public juce::ChangeListener,
                       public juce::DragAndDropContainer,
                       private juce::Timer
{
public:
    static constexpr int timerMs = 400;
    static constexpr juce::uint32 flashMs = 2500;

    explicit OrrinthContent (OrrinthProcessor&);
    ~OrrinthContent() override;

    // The cauldron page shows exactly when show is false, the result page exactly when it is true.
    void showResult (bool show);
    // The sample browser in place of the cauldron page, aimed at a slot; and back.
    void openBrowser (int slot);
    void closeBrowser();
    // A browser row dragged out of its list: the shelf shows while it travels, and the browser
    // comes back when it has been dropped (on a strip or anywhere else).
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&) override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;
    // A message on the status line, in the warning colour, for its reading time (until the
    // first timer tick after that).
    void flash (const juce::String&);
    // How long a message stays: 60 ms a character, so that a long one (an export saying where
    // its files went) can be read to its end; at least 2.5 s, at most 12 s.
    static juce::uint32 readingTimeMs (const juce::String&) noexcept;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    // Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, wherever the focus is in the window; Space
    // plays the elixir while the result page shows.
    bool keyPressed (const juce::KeyPress&) override;
    // Any key in the window, whichever control takes it, shows the focus marks.
    bool keyStateChanged (bool isKeyDown) override;
    // Takes back or does again the last step and says which on the status line.
    void undo();
    void redo();
    // The undo and redo buttons and the A/B switch follow the processor's history.
    void refreshHistoryControls();
    // Every 400 ms while the window shows (and at once when it shows again): rerun the analysis
    // if the stack changed, end a flash that has expired and let MASTER's tooltip say how far
    // the output went over full scale. A hidden or minimised window polls nothing.
    void timerCallback() override;
    bool isPolling() const noexcept { return isTimerRunning(); }
    void paint (juce::Graphics&) override;
    void resized() override;

    // Where the status line reads the time: the millisecond counter, or a test's own clock.
    using Clock = std::function<juce::uint32()>;
    void setClock (Clock);
    // True once `now` has reached `until` on a millisecond counter that wraps around.
    static bool hasReached (juce::uint32 now, juce::uint32 until) noexcept;

    // The running SAVE FORMULA or LOAD dialog: a new one replaces the old, and it goes with the
    // window, so its completion handler must never count on the window still being there.
    juce::FileChooser& holdFormulaChooser (std::unique_ptr<juce::FileChooser>);
    const juce::FileChooser* getFormulaChooser() const noexcept { return formulaChooser.get(); }
    // Asks before SAVE FORMULA replaces a file under a name the dialog did not warn about.
    ReplaceQuestion& getReplaceQuestion() noexcept { return replaceQuestion; }

    OrrinthProcessor& getProcessor() noexcept { return processor; }
    CauldronPage& getCauldronPage() noexcept { return cauldronPage; }
    ResultPage& getResultPage() noexcept { return resultPage; }
    SampleBrowser& getBrowser() noexcept { return browser; }
    SmokeOverlay& getSmoke() noexcept { return smoke; }
    juce::Slider& getMasterKnob() noexcept { return masterKnob; }
    juce::Slider& getPunchKnob() noexcept { return punchKnob; }
    juce::TextButton& getPlayButton() noexcept { return playButton; }
    // A slot's "Generate a layer...": the generate panel called out over its waveform box.
    void openGeneratePanel (int slot);
    GenerateCallOut& getGenerateCallOut() noexcept { return generateCallOut; }
    // LOAD: the factory's and the user's formulas, called out over the button.
    FormulaListCallOut& getFormulaList() noexcept { return formulaList; }
    // What the status line says when nothing else is to be said: how to start in an empty
    // cauldron, else the phase check's report.
    juce::String restingStatus() const;
    static constexpr const char* startHint =
        "an empty cauldron: LOAD a factory formula, right-click a box to generate a layer, or drop a sample";
    // What PLAY does: its panel, called out under it.
    void openPlayPanel();
    // PLAY's panel while it is open; null otherwise.
    PlayPanel* getPlayPanel() const;
    OutputMeterBar& getOutputMeter() noexcept { return outputMeter; }
    juce::TextButton& getAuditionButton() noexcept { return auditionButton; }
    juce::TextButton& getCookButton() noexcept { return cookButton; }
    juce::TextButton& getSaveFormulaButton() noexcept { return saveFormulaButton; }
    juce::TextButton& getLoadButton() noexcept { return loadButton; }
    juce::Button& getUndoButton() noexcept { return undoButton; }
    juce::Button& getRedoButton() noexcept { return redoButton; }
    juce::TextButton& getSideButton (int side) noexcept { return side == 0 ? sideAButton : sideBButton; }
    juce::TextButton& getCopyAToBButton() noexcept { return copyAToBButton; }
    juce::Label& getStatusLine() noexcept { return statusLine; }
    juce::Label& getVersionLabel() noexcept { return versionLabel; }
    const juce::String& getFlashText() const noexcept { return flashText; }
    juce::uint32 getFlashUntil() const noexcept { return flashUntil; }

private:
    void cookClicked();
    // AUDITION and a click on the cauldron: the kick through the output.
    void audition();
    void showStatus (const juce::String&, juce::Colour);
    void refreshMasterTooltip();
    // PLAY is lit while a note setting plays the kick otherwise than ONE-SHOT does.
    void refreshPlayButton();

    // Painting, in OrrinthContentPaint.cpp.
    void buildTitle();
    void paintBackground (juce::Graphics&);
    void paintHeader (juce::Graphics&);
    void paintTagLine (juce::Graphics&);

    // Declared first so that it outlives every widget drawn through it.
    OrrinthLookAndFeel lookAndFeel;
    HoverTooltips tooltips { *this, 700 };
    OrrinthProcessor& processor;
    CauldronPage cauldronPage;
    ResultPage resultPage;
    SampleBrowser browser;
    bool browserAside = false; // hidden while one of its rows is dragged to a strip
    SmokeOverlay smoke;
    Knob masterKnob, punchKnob;
    juce::AudioProcessorValueTreeState::SliderAttachment masterAttachment, punchAttachment;
    juce::Label masterLabel { {}, "MASTER" };
    OutputMeterBar outputMeter;
    juce::Label punchLabel { {}, "PUNCH" };
    juce::Label versionLabel { {}, juce::String ("v") + JucePlugin_VersionString };
    controls::TextButton playButton { "PLAY" };
    // PLAY's panel and the box it is called out in; kept here (not left to the framework's
    // asynchronous clean-up) so both go before the window and never outlive the processor.
    std::unique_ptr<PlayPanel> playPanel;
    std::unique_ptr<juce::CallOutBox> playCallOut;
    GenerateCallOut generateCallOut { processor, [this] (const juce::String& text) { flash (text); } };
    FormulaListCallOut formulaList { *this };
    controls::TextButton auditionButton { "AUDITION" };
    controls::TextButton cookButton { "COOK" };
    controls::TextButton saveFormulaButton { "SAVE FORMULA" };
    controls::TextButton loadButton { "LOAD" };
    UndoArrowButton undoButton { UndoArrowButton::Direction::back };
    UndoArrowButton redoButton { UndoArrowButton::Direction::forward };
    controls::TextButton sideAButton { "A" }, sideBButton { "B" }, copyAToBButton { "A>B" };
    std::unique_ptr<juce::FileChooser> formulaChooser;
    ReplaceQuestion replaceQuestion;
    juce::Label statusLine;
    juce::String flashText;
    juce::uint32 flashUntil = 0;
    Clock clock { [] { return juce::Time::getMillisecondCounter(); } };

    juce::Image backgroundCache;
    juce::Image rippleCache;
    juce::Path titlePath, titleShadowPath;
    ShowingWatcher showingWatcher { *this, [this] (bool showing) { showingChanged (showing); } };
    void showingChanged (bool showing);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrrinthContent)
};
