#pragma once

#include "browser/AnalysisCache.h"
#include "browser/BrowserOrder.h"
#include "browser/BrowserPlaces.h"
#include "browser/FileAnalyser.h"
#include "browser/FolderListing.h"
#include "editor/widgets/Knob.h"
#include "editor/widgets/PrimaryButton.h"
#include "fit/FitRanker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <unordered_map>

class OrrinthProcessor;

// The sample browser page, aimed at one slot: places and folders on the left, the folder's
// audio files on the right with their wave, length and note (found in the background and
// cached on disk), a filter and a sort. Selecting a file (a click, Up or Down) puts it in the
// slot on trial, fitted to the stack when ALIGN and PHASE are on, and plays one hit of the
// stack; KEEP (Return, a double-click) makes it the slot's sample as one undo step; CLOSE
// (Escape) puts the slot back as it was. SOLO plays the candidate alone, MATCH plays it at
// the loudness of the slot's sample, TRIM sets the preview's level. Every file is judged in
// the background by how it fits the stack: a score column, the fit sorts, and a line saying
// what the stack lacks. Message thread.
class SampleBrowser : public juce::Component,
                      private juce::ListBoxModel,
                      private juce::Timer
{
public:
    explicit SampleBrowser (OrrinthProcessor&);
    ~SampleBrowser() override;

    // Aims the page at a slot and shows the folder the last sample came from (or Home); the
    // root is MATCH TUNE's, when the producer has chosen one.
    void open (int slot, const juce::File& folder, std::optional<int> root = std::nullopt);
    // Pictures the stack again and judges every row against it (the stack changed).
    void refreshFit();
    // Puts any candidate back and tells the owner to close the page.
    void close();
    // Keeps the candidate on trial; nothing when there is none.
    void keep();
    // Shows a folder's files (a place or a folder row chosen).
    void showFolder (const juce::File&);
    void showFavourites();
    // The folder shown joins the places; a place the producer added or used goes again.
    void addShownFolderToPlaces();
    void removePlace (int row);
    // A row is being dragged to a strip: any candidate goes back, so the shelf shows the
    // slots as they are, and no row stays selected. The page keeps its folder and filter.
    void setAside();

    // The owner closes the page (and says what happened on the status line).
    std::function<void()> onClose;
    // GENERATE...: the page closes (the slot back as it was) and a layer is made from nothing
    // for its slot instead.
    std::function<void (int)> onGenerate;
    std::function<void (const juce::String&)> onMessage;

    // For tests and the window: the parts and the state.
    int getSlot() const noexcept { return slot; }
    const juce::File& getFolder() const noexcept { return folder; }
    juce::ListBox& getFileList() noexcept { return fileList; }
    juce::ListBox& getPlaceList() noexcept { return placeList; }
    juce::ListBox& getFolderList() noexcept { return folderList; }
    // The filter's text box: there only while the page shows.
    juce::TextEditor* getFilter() noexcept { return filter.get(); }
    juce::ComboBox& getSortBox() noexcept { return sortBox; }
    juce::ToggleButton& getAlignToggle() noexcept { return alignToggle; }
    juce::ToggleButton& getPhaseToggle() noexcept { return phaseToggle; }
    juce::ToggleButton& getSoloToggle() noexcept { return soloToggle; }
    juce::TextButton& getKeepButton() noexcept { return keepButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::TextButton& getGenerateButton() noexcept { return generateButton; }
    juce::TextButton& getAddPlaceButton() noexcept { return addPlaceButton; }
    juce::ToggleButton& getMatchToggle() noexcept { return matchToggle; }
    Knob& getTrimSlider() noexcept { return trim; }
    juce::String getGapLine() const { return gapLine.getText(); }
    const std::optional<stackfit::Judged>& getShownJudgement (int row) const;
    const std::vector<BrowserPlaces::Place>& getPlaces() const noexcept { return placeRows; }
    int getNumShown() const noexcept { return (int) shown.size(); }
    juce::File getShownFile (int row) const;
    const std::optional<FileFacts>& getShownFacts (int row) const;
    // Collects what the background threads finished (the timer does it ten times a second).
    void collectAnalysis();
    // Whether background analysis is still to be collected.
    bool isTimerRunningForPicture() const noexcept { return isTimerRunning(); }

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    // The file list.
    int getNumRows() override { return (int) shown.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int row) override;
    juce::String getTooltipForRow (int row) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

    void timerCallback() override { collectAnalysis(); }
    void showFiles (const juce::Array<juce::File>&);
    void rearrange();
    void trial (int row);
    void rejudge();
    void showGapLine();
    float previewGain (int row) const;
    void relevel();
    // Down in the filter: the file list takes the keyboard, on the row selected or else the first.
    void focusFileList();
    void playHit(); // one hit of the stack, or of the candidate alone with SOLO, at a velocity its slot answers

    // The places and the current folder's sub-folders, on the left.
    struct PlaceModel;
    struct FolderModel;

    OrrinthProcessor& processor;
    int slot = 0;
    juce::File folder;
    juce::String folderProblem;
    std::vector<browserorder::Row> rows;
    std::vector<int> shown;
    std::unordered_map<juce::String, size_t> rowOfPath;
    juce::File onTrial;
    FitRanker ranker;
    std::shared_ptr<const stackfit::StackPicture> picture;
    std::optional<int> root;

    // Read when the page first shows a folder, written on its own thread.
    AnalysisCache cache { AnalysisCache::defaultFile() };
    FileAnalyser analyser { cache };
    BrowserPlaces places;
    std::vector<BrowserPlaces::Place> placeRows;
    juce::Array<juce::File> folderRows; // the parent first, then the sub-folders

    std::unique_ptr<PlaceModel> placeModel;
    std::unique_ptr<FolderModel> folderModel;
    juce::ListBox placeList, folderList, fileList;
    // The file rows' stars, over the list's left end.
    struct StarColumn;
    std::unique_ptr<StarColumn> stars;
    std::unique_ptr<juce::KeyListener> filterKeys; // outlives the filter it listens to
    std::unique_ptr<juce::TextEditor> filter;
    juce::String filterText;
    juce::Rectangle<int> filterArea;
    juce::ComboBox sortBox;
    controls::ToggleButton alignToggle { "ALIGN" }, phaseToggle { "PHASE" }, soloToggle { "SOLO" }, matchToggle { "MATCH" };
    Knob trim;
    juce::Label gapLine;
    controls::TextButton keepButton { "KEEP" }, closeButton { "CLOSE" }, addPlaceButton { "+ PLACE" };
    controls::TextButton generateButton { "GENERATE..." };
    juce::Label pathLine;
    juce::Rectangle<int> titleArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleBrowser)
};
