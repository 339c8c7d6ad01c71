#pragma once

#include "audition/ElixirSound.h"
#include "editor/pages/ReplaceQuestion.h"
#include "editor/panels/ExportPanel.h"
#include "editor/widgets/PrimaryButton.h"
#include "export/ExportJob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class OrrinthProcessor;

// The fresh elixir after a cook: its name, a mirrored waveform from its peaks and where its
// file lives. A click on the waveform plays the elixir as it was written (so do Space and
// AUDITION while the page shows); the box is also a drag source for the elixir file (dragged
// out, never moved); SAVE copies the file elsewhere. The format button calls out the export options; when they
// change, the elixir is written again in the new form before it leaves. EXPORT LAYERS and
// EXPORT INSTRUMENT write stems and an SFZ multisample beside it, the multisample on a thread
// of its own with its progress on the button and CANCEL beside it. The processor renders and
// writes; the page asks.
class ResultPage : public juce::Component,
                   private juce::Timer
{
public:
    ResultPage (OrrinthProcessor&, std::function<void()> onBack);
    ~ResultPage() override;

    // Shows a message on the main window's status line.
    std::function<void (const juce::String&)> onMessage;

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    // The pointing hand over the wave once there is an elixir to drag out.
    juce::MouseCursor getMouseCursor() override;

    // The elixir itself through the output, from its kept recipe (whatever the live recipe
    // became), or a word on the status line when there is nothing to play or nobody hears it.
    void playElixir();

    // The SAVE WAV button's flow, and what happens when its dialog returns. The handler holds
    // only a safe pointer, so a dialog that ends after the page closed does nothing.
    void saveWav();
    static void saveDialogReturned (juce::Component::SafePointer<ResultPage>, const juce::File& chosen);

    // Which peak range column k of c shows for n peaks (both ends inclusive).
    static juce::Range<int> columnPeakRange (int column, int numColumns, int numPeaks) noexcept;

    juce::Rectangle<int> getWaveArea() const noexcept { return waveArea; }
    bool isDragStarted() const noexcept { return dragStarted; }
    juce::TextButton& getBackButton() noexcept { return backButton; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getFormatButton() noexcept { return formatButton; }
    juce::TextButton& getLayersButton() noexcept { return layersButton; }
    juce::TextButton& getInstrumentButton() noexcept { return instrumentButton; }

    // The export options' panel, called out from the format button; the open one, if any.
    void openExportPanel();
    ExportPanel* getExportPanel() const;
    // Writes the elixir again when the kept options would write another file than it is.
    void matchElixirToOptions();
    // EXPORT LAYERS and EXPORT INSTRUMENT: into a folder beside the elixir, named after it,
    // asking before an existing one is replaced. The instrument is written in the background:
    // exportInstrument returns at once, the page shows how far it has come and says how it
    // ended; one runs at a time.
    void exportLayers();
    void exportInstrument();
    // Whether an instrument export is running, and CANCEL's flow: it stops between two takes
    // and leaves nothing of the new folder behind.
    bool isExporting() const noexcept { return instrumentJob != nullptr; }
    void cancelExport();
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    // Where they go for the current elixir.
    juce::File layersFolder() const;
    juce::File instrumentFolder() const;
    // Shows the options on the buttons (format, SAVE's extension). Called on every show.
    void refreshExportControls();
    const juce::FileChooser* getSaveChooser() const noexcept { return saveChooser.get(); }
    ReplaceQuestion& getReplaceQuestion() noexcept { return replaceQuestion; }

protected:
    // Virtual so that tests can see the requests without a drag or a dialog on screen.
    virtual void startFileDrag (const juce::File&);
    virtual void launchSaveDialog (const juce::File& elixir);

private:
    juce::String footerText() const;
    void exportInto (const juce::File& folder, bool instrument, bool replace);
    // Says how an export ended, or asks before replacing the folder that stopped it.
    void exportEnded (const juce::File& folder, bool instrument, const KickExporter::Result&);
    // The running instrument export on the buttons; polled until it ends.
    void showExportProgress();
    void timerCallback() override;
    void saveCopyTo (const juce::File& target);
    // The last elixir's file, or none before the first cook.
    juce::File elixirFile() const;

    OrrinthProcessor& processor;
    std::function<void()> onBack;
    controls::TextButton backButton { "< BACK TO THE CAULDRON" };
    controls::TextButton saveButton { "SAVE WAV..." };
    controls::TextButton formatButton, layersButton { "EXPORT LAYERS" }, instrumentButton { "EXPORT INSTRUMENT" };
    controls::TextButton cancelButton { "CANCEL" };
    std::unique_ptr<ExportPanel> exportPanel;
    std::unique_ptr<juce::CallOutBox> exportCallOut;
    juce::Rectangle<int> waveArea;
    bool dragStarted = false;
    std::unique_ptr<juce::FileChooser> saveChooser;
    ReplaceQuestion replaceQuestion;
    ElixirSound sound;
    std::unique_ptr<ExportJob> instrumentJob;
    juce::File instrumentTarget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResultPage)
};
