#include "editor/pages/SampleBrowser.h"

#include "editor/strip/BrowserDrag.h"
#include "editor/theme/Theme.h"
#include "editor/widgets/OrrinthLookAndFeel.h"
#include "params/SlotTable.h"
#include "plugin/PluginProcessor.h"

namespace
{
constexpr int rowHeight = 26;
constexpr int starWidth = 22;

// A list's rows repaint on new content only where their count or selection changed: rows
// whose names changed under the same count would keep showing the old ones.
void refill (juce::ListBox& list)
{
    list.updateContent();
    list.repaint();
}

juce::Path starPath (juce::Rectangle<float> box)
{
    juce::Path star;
    star.addStar (box.getCentre(), 5, box.getWidth() * 0.2f, box.getWidth() * 0.48f, 0.0f);
    return star;
}
} // namespace

//==============================================================================
// The left column: the places, then the folder's parent and sub-folders.
struct SampleBrowser::PlaceModel : juce::ListBoxModel
{
    explicit PlaceModel (SampleBrowser& b) : owner (b) {}
    int getNumRows() override { return (int) owner.placeRows.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override
    {
        if (! juce::isPositiveAndBelow (row, (int) owner.placeRows.size()))
            return;
        const auto& place = owner.placeRows[(size_t) row];
        if (selected)
            g.fillAll (theme::gold.withAlpha (0.15f));
        g.setColour (place.kind == BrowserPlaces::Place::Kind::favourites ? theme::gold : theme::paper);
        g.setFont (OrrinthLookAndFeel::keptLegible (theme::mono (theme::typesize::small), owner));
        g.drawFittedText (place.name, 8, 0, width - 12, height, juce::Justification::centredLeft, 1, 0.8f);
    }
    // A click opens the place, even the one still highlighted from an earlier visit (its
    // selection does not change); a right click on a place the producer added or used offers
    // to take it away.
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override
    {
        if (! juce::isPositiveAndBelow (row, (int) owner.placeRows.size()))
            return;
        if (! e.mods.isPopupMenu())
        {
            go (row);
            return;
        }
        const auto kind = owner.placeRows[(size_t) row].kind;
        if (kind != BrowserPlaces::Place::Kind::added && kind != BrowserPlaces::Place::Kind::recent)
            return;
        juce::PopupMenu menu;
        menu.addItem ("Remove from places", [safe = juce::Component::SafePointer<SampleBrowser> (&owner), row]
                      { if (safe != nullptr) safe->removePlace (row); });
        // A menu is a window of its own: without being told, it draws in the framework's default look.
        menu.setLookAndFeel (&owner.getLookAndFeel());
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&owner.placeList).withMousePosition());
    }
    void selectedRowsChanged (int row) override { go (row); }
    // The place, unless it is what the page shows already (a click that selects a row comes
    // here twice).
    void go (int row)
    {
        if (! juce::isPositiveAndBelow (row, (int) owner.placeRows.size()))
            return;
        const auto& place = owner.placeRows[(size_t) row];
        if (place.folder == owner.folder)
            return;
        if (place.kind == BrowserPlaces::Place::Kind::favourites)
            owner.showFavourites();
        else
            owner.showFolder (place.folder);
    }
    SampleBrowser& owner;
};

struct SampleBrowser::FolderModel : juce::ListBoxModel
{
    explicit FolderModel (SampleBrowser& b) : owner (b) {}
    int getNumRows() override { return owner.folderRows.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override
    {
        if (! juce::isPositiveAndBelow (row, owner.folderRows.size()))
            return;
        if (selected)
            g.fillAll (theme::gold.withAlpha (0.15f));
        g.setColour (theme::ink20);
        g.setFont (OrrinthLookAndFeel::keptLegible (theme::mono (theme::typesize::small), owner));
        const auto text = row == 0 && owner.folderRows[0] == owner.folder.getParentDirectory() ? juce::String (".. up")
                                                                                               : owner.folderRows[row].getFileName() + "/";
        g.drawFittedText (text, 8, 0, width - 12, height, juce::Justification::centredLeft, 1, 0.8f);
    }
    void listBoxItemClicked (int row, const juce::MouseEvent&) override { go (row); }
    void returnKeyPressed (int row) override { go (row); }
    void go (int row)
    {
        if (juce::isPositiveAndBelow (row, owner.folderRows.size()))
            owner.showFolder (owner.folderRows[row]);
    }
    SampleBrowser& owner;
};

// The stars at the file rows' left end, as a strip laid over the list: a press there marks or
// unmarks the file under it and nothing else, where a press that reached the row would select
// it, try it in the slot and play it. The wheel still scrolls the list.
struct SampleBrowser::StarColumn : juce::Component, juce::SettableTooltipClient
{
    explicit StarColumn (SampleBrowser& b) : owner (b)
    {
        setMouseClickGrabsKeyboardFocus (false);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        setTooltip ("Marks the file as a favourite, or takes the mark away");
        setAccessible (false); // the rows themselves are what a screen reader reads
    }
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isPopupMenu() || ! e.mods.isLeftButtonDown())
            return;
        auto& list = owner.fileList;
        const auto at = list.getLocalPoint (this, e.getPosition());
        const auto row = list.getRowContainingPosition (at.x, at.y);
        const auto file = owner.getShownFile (row);
        if (file == juce::File())
            return;
        owner.places.setFavourite (file, ! owner.places.isFavourite (file));
        list.repaintRow (row);
    }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        if (auto* view = owner.fileList.getViewport())
            view->mouseWheelMove (e.getEventRelativeTo (view), wheel);
    }
    SampleBrowser& owner;
};

namespace
{
constexpr int filterFocusOrder = 4;

// Down in a one-line field has no line to go to: it hands the keyboard on instead.
struct DownKey : juce::KeyListener
{
    explicit DownKey (std::function<void()> f) : onDown (std::move (f)) {}
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        if (key != juce::KeyPress::downKey)
            return false;
        onDown();
        return true;
    }
    std::function<void()> onDown;
};
} // namespace

//==============================================================================
SampleBrowser::SampleBrowser (OrrinthProcessor& p)
    : processor (p), placeModel (std::make_unique<PlaceModel> (*this)), folderModel (std::make_unique<FolderModel> (*this)),
      stars (std::make_unique<StarColumn> (*this))
{
    placeList.setModel (placeModel.get());
    folderList.setModel (folderModel.get());
    fileList.setModel (this);
    for (auto* list : { &placeList, &folderList, &fileList })
    {
        list->setRowHeight (list == &fileList ? rowHeight : 20);
        list->setColour (juce::ListBox::backgroundColourId, theme::ink95.withAlpha (0.6f));
        list->setColour (juce::ListBox::outlineColourId, theme::ink70);
        list->setOutlineThickness (1);
        addAndMakeVisible (list);
    }
    placeList.setTitle ("places");
    folderList.setTitle ("folders");
    fileList.setTitle ("samples");
    fileList.setWantsKeyboardFocus (true);
    addAndMakeVisible (*stars);


    sortBox.addItemList ({ "by name", "by note", "by length", "fits best", "fills the gap", "similar" }, 1);
    sortBox.setSelectedId (1, juce::dontSendNotification);
    sortBox.setTitle ("sort");
    sortBox.setTooltip ("Sorts the files by name, by detected note (unpitched last), by length, by how well each fits the stack, "
                        "by how much of what the stack lacks each brings, or by likeness to the slot's sample");
    placeList.setTooltip ("Places: home, music, ingredients, desktop, favourites, drives, recent and added folders");
    folderList.setTooltip ("The folders inside this one; \".. up\" goes to the folder above");
    fileList.setTooltip ("Up and Down try each file in the slot; Return keeps it, Escape puts the slot back; the star marks a favourite");
    sortBox.onChange = [this] { rearrange(); };
    addAndMakeVisible (sortBox);

    for (auto* t : { &alignToggle, &phaseToggle })
    {
        t->setToggleState (true, juce::dontSendNotification);
        t->setColour (juce::ToggleButton::textColourId, theme::text);
        t->setColour (juce::ToggleButton::tickColourId, theme::gold);
        t->onClick = [this]
        {
            refreshFit();
            trial (fileList.getSelectedRow());
        };
        addAndMakeVisible (t);
    }
    matchToggle.setToggleState (true, juce::dontSendNotification);
    matchToggle.setColour (juce::ToggleButton::textColourId, theme::text);
    matchToggle.setColour (juce::ToggleButton::tickColourId, theme::gold);
    matchToggle.setTooltip ("Plays each candidate at the loudness of the slot's sample (or of the stack's layers), so no file wins by "
                            "being loud; KEEP keeps the slot's own level");
    matchToggle.onClick = [this]
    {
        relevel();
        if (onTrial != juce::File())
            playHit();
    };
    addAndMakeVisible (matchToggle);
    theme::styleHeaderKnob (trim, theme::gold, juce::Slider::TextBoxRight, 56, 20);
    trim.setRange (-12.0, 12.0, 0.5);
    trim.setStep (0.5);
    trim.setValue (0.0, juce::dontSendNotification);
    trim.setDoubleClickReturnValue (true, 0.0);
    trim.setTextValueSuffix (" dB");
    trim.setTitle ("preview level");
    trim.setTooltip ("The candidates' preview level, on top of MATCH (a double-click returns it to 0 dB)");
    trim.onValueChange = [this] { relevel(); };
    trim.onDragEnd = [this] { if (onTrial != juce::File()) playHit(); };
    addAndMakeVisible (trim);
    gapLine.setFont (theme::serifItalic (12.0f));
    gapLine.setColour (juce::Label::textColourId, theme::gold);
    gapLine.setTooltip ("What the stack without this slot lacks, from its energy in the sub (30-120 Hz), body (120 Hz-1 kHz) and "
                        "click (2-8 kHz) bands; \"fills the gap\" ranks the files strong there first. For a file on trial "
                        "that fits poorly, what holds its score down, such as what it lacks for this slot's job");
    addAndMakeVisible (gapLine);
    soloToggle.setColour (juce::ToggleButton::textColourId, theme::text);
    soloToggle.setColour (juce::ToggleButton::tickColourId, theme::gold);
    soloToggle.setTooltip ("Plays the candidate alone instead of the whole stack");
    soloToggle.onClick = [this] { if (onTrial != juce::File()) playHit(); };
    addAndMakeVisible (soloToggle);
    alignToggle.setTooltip ("Candidates start with the stack, as AUTO-ALIGN would place them");
    phaseToggle.setTooltip ("Candidates get the polarity and offset FIX PHASE would give them");
    keepButton.setTooltip ("Keeps the candidate in this slot (Return)");
    closeButton.setTooltip ("Puts the slot back as it was and closes the browser (Escape)");
    addPlaceButton.setTooltip ("Adds the folder shown to the places; a right click on an added place removes it");
    addPlaceButton.onClick = [this] { addShownFolderToPlaces(); };
    addAndMakeVisible (addPlaceButton);
    generateButton.setTooltip ("Makes a layer from nothing for this slot instead of a sample");
    generateButton.onClick = [this]
    {
        const auto forSlot = slot;
        close();
        if (onGenerate != nullptr)
            onGenerate (forSlot);
    };
    addAndMakeVisible (generateButton);
    keepButton.onClick = [this] { keep(); };
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible (keepButton);
    addAndMakeVisible (closeButton);

    pathLine.setFont (theme::serifItalic (12.0f));
    pathLine.setColour (juce::Label::textColourId, theme::ink20);
    addAndMakeVisible (pathLine);
    setWantsKeyboardFocus (true);

    // Tab reads the page as it is used, left to right: the places and folders, the filter and
    // straight on to the files it leaves, then what acts on the one on trial. Laid-out order
    // alone put the sort and preview controls between the filter and the list.
    int order = 0;
    for (auto* c : std::initializer_list<juce::Component*> { &placeList, &folderList, &addPlaceButton, &fileList, &sortBox, &matchToggle,
                                                             &trim, &alignToggle, &phaseToggle, &soloToggle, &keepButton,
                                                             &closeButton, &generateButton })
    {
        if (++order == filterFocusOrder) // the filter's place: it comes and goes with the page
            ++order;
        c->setExplicitFocusOrder (order);
    }
    filterKeys = std::make_unique<DownKey> ([this] { focusFileList(); });
}

void SampleBrowser::focusFileList()
{
    if (fileList.getSelectedRow() < 0 && getNumShown() > 0)
        fileList.selectRow (0);
    fileList.grabKeyboardFocus();
}

// A window closing with a candidate on trial puts the slot back, as CLOSE does.
SampleBrowser::~SampleBrowser()
{
    stopTimer();
    if (processor.candidate().isActive())
        processor.endCandidate();
    analyser.cancelQueued();
    cache.saveInBackground();
}

// A text box of the framework listens to every mouse event on the desktop for as long as it
// exists, which has the framework ask the X server where the pointer is ten times a second; so
// the filter exists only while the page shows, and its words wait for it in between.
void SampleBrowser::visibilityChanged()
{
    if (! isVisible())
    {
        filter.reset();
        return;
    }
    if (filter != nullptr)
        return;
    filter = std::make_unique<juce::TextEditor>();
    filter->setTextToShowWhenEmpty ("filter by name", theme::ink40);
    filter->setFont (theme::mono (theme::typesize::small));
    filter->setColour (juce::TextEditor::backgroundColourId, theme::ink95);
    filter->setColour (juce::TextEditor::textColourId, theme::paper);
    filter->setColour (juce::TextEditor::outlineColourId, theme::ink70);
    filter->setTitle ("filter");
    filter->setTooltip ("Shows only the files whose names hold every word typed here");
    filter->setText (filterText, juce::dontSendNotification);
    filter->onTextChange = [this]
    {
        filterText = filter->getText();
        rearrange();
    };
    filter->onReturnKey = [this] { fileList.grabKeyboardFocus(); };
    filter->addKeyListener (filterKeys.get());
    filter->setExplicitFocusOrder (filterFocusOrder);
    filter->setBounds (filterArea);
    addAndMakeVisible (*filter);
}

void SampleBrowser::open (int targetSlot, const juce::File& startFolder, std::optional<int> chosenRoot)
{
    if (processor.candidate().isActive())
        processor.endCandidate();
    slot = juce::jlimit (0, numSlots - 1, targetSlot);
    root = chosenRoot;
    sortBox.changeItemText (6, "similar to " + juce::String (slotSpecs[(size_t) slot].name));
    picture.reset();
    refreshFit();
    // With a sample anywhere in the stack, the best fits come first.
    const auto stacked = picture->hasStack || picture->current.has_value();
    sortBox.setSelectedId (stacked ? 4 : 1, juce::dontSendNotification);
    repaint();
    placeRows = places.places();
    refill (placeList);
    showFolder (startFolder.isDirectory() ? startFolder : juce::File::getSpecialLocation (juce::File::userHomeDirectory));
}

void SampleBrowser::close()
{
    if (processor.candidate().isActive())
        processor.endCandidate();
    onTrial = juce::File();
    analyser.cancelQueued();
    cache.saveInBackground();
    if (onClose != nullptr)
        onClose();
}

void SampleBrowser::keep()
{
    if (! processor.candidate().isActive())
        return;
    const auto kept = processor.candidate().current()->file;
    if (processor.keepCandidate())
    {
        places.noteUsed (kept.getParentDirectory());
        if (onMessage != nullptr)
            onMessage (browserdrag::loadedMessage (kept, slot));
    }
    onTrial = juce::File();
    close();
}

// The stack is pictured anew only when no candidate stands in the slot: a trial changes the
// slot, not the stack around it. A switch changed meanwhile is taken into the old picture.
void SampleBrowser::refreshFit()
{
    auto next = picture == nullptr || ! processor.candidate().isActive()
                    ? stackfit::picture (processor.layers(), processor.getActiveSlots(), slot, root, alignToggle.getToggleState(),
                                         phaseToggle.getToggleState())
                    : *picture;
    next.align = alignToggle.getToggleState();
    next.phase = phaseToggle.getToggleState();
    if (picture != nullptr && *picture == next)
        return;
    picture = std::make_shared<const stackfit::StackPicture> (std::move (next));
    showGapLine();
    rejudge();
}

// What the stack lacks, led by what holds a poorly fitting candidate on trial down (first, so
// that a narrow window squeezes the standing part rather than the answer to the trial).
void SampleBrowser::showGapLine()
{
    if (picture == nullptr)
        return;
    auto line = stackfit::gap (*picture).line;
    if (! line.startsWith ("the stack"))
        line = "the stack: " + line;
    const auto row = fileList.getSelectedRow();
    const auto& judged = getShownJudgement (row);
    const auto& facts = getShownFacts (row);
    if (onTrial != juce::File() && getShownFile (row) == onTrial && judged && facts && facts->fit)
        if (const auto why = stackfit::why (*picture, *facts->fit, judged->score); why.isNotEmpty())
            line = onTrial.getFileNameWithoutExtension() + ": " + why + "; " + line;
    gapLine.setText (line, juce::dontSendNotification);
}

// Every row with features is judged again in the background; until then they sort last.
void SampleBrowser::rejudge()
{
    std::vector<std::pair<juce::File, FitFeatures>> candidates;
    for (auto& row : rows)
    {
        row.judged.reset();
        if (row.facts && row.facts->fit)
            candidates.emplace_back (row.file, *row.facts->fit);
    }
    ranker.start (picture, std::move (candidates));
    if (ranker.busy())
        startTimerHz (10);
}

void SampleBrowser::setAside()
{
    if (processor.candidate().isActive())
        processor.endCandidate();
    onTrial = juce::File();
    fileList.deselectAllRows();
    showGapLine();
}

void SampleBrowser::addShownFolderToPlaces()
{
    if (! folder.isDirectory())
        return;
    places.addFolder (folder);
    placeRows = places.places();
    refill (placeList);
}

void SampleBrowser::removePlace (int row)
{
    if (! juce::isPositiveAndBelow (row, (int) placeRows.size()))
        return;
    places.removeFolder (placeRows[(size_t) row].folder);
    placeRows = places.places();
    placeList.deselectAllRows();
    refill (placeList);
}

void SampleBrowser::showFolder (const juce::File& f)
{
    folder = f;
    const auto listing = FolderListing::of (f);
    folderProblem = listing.readable ? (listing.cut ? juce::String ("only the first 20000 entries are listed") : juce::String())
                                     : listing.problem;
    folderRows.clearQuick();
    if (f.getParentDirectory() != f)
        folderRows.add (f.getParentDirectory());
    folderRows.addArray (listing.folders);
    refill (folderList);
    folderList.deselectAllRows();
    pathLine.setText (folderProblem.isNotEmpty() ? f.getFullPathName() + ": " + folderProblem : f.getFullPathName(),
                      juce::dontSendNotification);
    showFiles (listing.files);
}

void SampleBrowser::showFavourites()
{
    folder = juce::File();
    folderRows.clearQuick();
    refill (folderList);
    pathLine.setText ("favourites", juce::dontSendNotification);
    showFiles (places.favourites());
}

void SampleBrowser::showFiles (const juce::Array<juce::File>& files)
{
    analyser.cancelQueued();
    // The shown order indexes the rows: it goes with them, so nothing reads a row of the
    // folder before (the list's selection is still on one until the rows are arranged again).
    shown.clear();
    rows.clear();
    rowOfPath.clear();
    rows.reserve ((size_t) files.size());
    for (const auto& f : files)
    {
        rowOfPath[f.getFullPathName()] = rows.size();
        rows.push_back ({ f, analyser.request (f) });
    }
    if (picture != nullptr)
        rejudge();
    rearrange();
    fileList.deselectAllRows();
    if (analyser.pending() > 0)
        startTimerHz (10);
}

void SampleBrowser::rearrange()
{
    const auto selected = getShownFile (fileList.getSelectedRow());
    const auto sortBy = (browserorder::SortBy) juce::jmax (0, sortBox.getSelectedId() - 1);
    shown = browserorder::arrange (rows, filterText, sortBy);
    fileList.updateContent();
    // The selection stays on its file, wherever the new order puts it, without a new trial.
    for (int row = 0; row < (int) shown.size(); ++row)
        if (selected != juce::File() && rows[(size_t) shown[(size_t) row]].file == selected)
        {
            fileList.selectRow (row, false, true);
            onTrial = selected;
        }
    fileList.repaint();
    showGapLine();
}

void SampleBrowser::collectAnalysis()
{
    bool changed = false;
    const auto rowFor = [this] (const juce::File& file) -> browserorder::Row*
    {
        const auto it = rowOfPath.find (file.getFullPathName());
        return it != rowOfPath.end() && rows[it->second].file == file ? &rows[it->second] : nullptr;
    };
    for (auto& [file, facts] : analyser.takeFinished())
        if (auto* row = rowFor (file))
        {
            row->facts = facts;
            // One new file is judged at once: a few microseconds.
            if (picture != nullptr && facts.fit)
                row->judged = stackfit::judge (*picture, *facts.fit);
            changed = true;
        }
    for (auto& [file, judged] : ranker.takeJudged())
        if (auto* row = rowFor (file))
        {
            row->judged = judged;
            changed = true;
        }
    if (changed)
    {
        if (sortBox.getSelectedId() > 1)
            rearrange();
        fileList.repaint();
        showGapLine();
    }
    if (analyser.pending() == 0 && ! ranker.busy())
    {
        stopTimer();
        cache.saveInBackground();
    }
}

juce::File SampleBrowser::getShownFile (int row) const
{
    return juce::isPositiveAndBelow (row, (int) shown.size()) ? rows[(size_t) shown[(size_t) row]].file : juce::File();
}

const std::optional<stackfit::Judged>& SampleBrowser::getShownJudgement (int row) const
{
    static const std::optional<stackfit::Judged> none;
    return juce::isPositiveAndBelow (row, (int) shown.size()) ? rows[(size_t) shown[(size_t) row]].judged : none;
}

const std::optional<FileFacts>& SampleBrowser::getShownFacts (int row) const
{
    static const std::optional<FileFacts> none;
    return juce::isPositiveAndBelow (row, (int) shown.size()) ? rows[(size_t) shown[(size_t) row]].facts : none;
}

// One hit of the stack with the candidate in it, as soon as it is in place.
void SampleBrowser::trial (int row)
{
    const auto file = getShownFile (row);
    if (file == juce::File())
        return;
    onTrial = file;
    showGapLine();
    if (processor.previewCandidate (slot, file, alignToggle.getToggleState(), phaseToggle.getToggleState(), previewGain (row)))
        playHit();
    else if (onMessage != nullptr)
        onMessage (file.getFileName() + " cannot be read");
}

// The candidate's preview level: TRIM, plus with MATCH the step that brings its loudness to the
// slot's sample (or the stack's layers); a file not yet analysed plays as it is.
float SampleBrowser::previewGain (int row) const
{
    auto gainDb = trim.getValue();
    const auto& facts = getShownFacts (row);
    if (matchToggle.getToggleState() && picture != nullptr && facts && facts->fit)
        gainDb += stackfit::levelMatchDb (*picture, *facts->fit);
    return juce::Decibels::decibelsToGain ((float) gainDb, -100.0f);
}

// MATCH or TRIM moved: the candidate on trial takes its new level without being loaded again.
void SampleBrowser::relevel()
{
    if (! processor.candidate().isActive())
        return;
    processor.engine().setTrialGain (slot, previewGain (fileList.getSelectedRow()));
}

void SampleBrowser::selectedRowsChanged (int row)
{
    if (getShownFile (row) != onTrial)
        trial (row);
}

// A click on the row on trial plays it again (its star is the star column's).
void SampleBrowser::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (getShownFile (row) == onTrial)
        playHit();
}

void SampleBrowser::playHit()
{
    processor.engine().requestAudition (soloToggle.getToggleState() ? slot : -1, slot);
    if (const auto unheard = processor.unheardReason(); unheard.isNotEmpty() && onMessage != nullptr)
        onMessage (unheard);
}

void SampleBrowser::listBoxItemDoubleClicked (int, const juce::MouseEvent&) { keep(); }
void SampleBrowser::returnKeyPressed (int) { keep(); }

juce::String SampleBrowser::getTooltipForRow (int row)
{
    const auto& facts = getShownFacts (row);
    if (facts && facts->state != FileFacts::State::ready)
        return getShownFile (row).getFileName() + ": " + facts->problem;
    const auto& judged = getShownJudgement (row);
    if (! judged)
        return getShownFile (row).getFullPathName();
    const auto& sc = judged->score;
    const auto db = [] (double v) { return (v >= 0.0 ? "+" : "") + juce::String (v, 1) + " dB"; };
    auto parts = getShownFile (row).getFullPathName() + "\nfit " + juce::String (juce::roundToInt (sc.total)) + ": low end "
                 + db (sc.lowEndDb);
    if (sc.cancelsBeforePhase())
        parts << " (" << db (sc.rawLowEndDb) << " before PHASE)";
    parts << ", transient " << db (sc.transientDb) << ", masking " << juce::roundToInt (100.0 * sc.masking) << " %";
    if (sc.keyCents)
        parts << ", key " << (*sc.keyCents >= 0.0 ? "+" : "") << juce::roundToInt (*sc.keyCents) << " c";
    if (picture != nullptr && facts && facts->fit)
        if (const auto why = stackfit::why (*picture, *facts->fit, sc); why.isNotEmpty())
            parts << "\n" << why;
    return parts;
}

// Only a file the instrument can read is worth carrying to a strip.
juce::var SampleBrowser::getDragSourceDescription (const juce::SparseSet<int>& selected)
{
    if (selected.isEmpty())
        return {};
    const auto& facts = getShownFacts (selected[0]);
    if (facts && facts->state != FileFacts::State::ready)
        return {};
    return browserdrag::describe (getShownFile (selected[0]));
}

bool SampleBrowser::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }
    return false;
}

void SampleBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (! juce::isPositiveAndBelow (row, (int) shown.size()))
        return;
    const auto& entry = rows[(size_t) shown[(size_t) row]];
    const auto colour = juce::Colour (slotSpecs[(size_t) slot].colour);
    const auto usable = ! entry.facts || entry.facts->state == FileFacts::State::ready;
    if (selected)
        g.fillAll (colour.withAlpha (0.18f));

    const auto favourite = places.isFavourite (entry.file);
    const auto star = starPath (juce::Rectangle<float> (4.0f, (float) height * 0.5f - 7.0f, 14.0f, 14.0f));
    g.setColour (favourite ? theme::gold : theme::ink40);
    if (favourite)
        g.fillPath (star);
    else
        g.strokePath (star, juce::PathStrokeType (1.0f));

    auto area = juce::Rectangle<int> (starWidth + 4, 0, width - starWidth - 8, height);
    const auto noteArea = area.removeFromRight (86);
    const auto lengthArea = area.removeFromRight (66);
    const auto fitArea = area.removeFromRight (34);
    const auto waveArea = area.removeFromRight (juce::jmin (150, area.getWidth() / 2)).reduced (4, 4);

    const auto font = OrrinthLookAndFeel::keptLegible (theme::mono (theme::typesize::small), *this);
    g.setFont (font);
    g.setColour (usable ? theme::paper : theme::ink40);
    g.drawFittedText (entry.file.getFileNameWithoutExtension(), area.reduced (2, 0), juce::Justification::centredLeft, 1, 0.8f);

    if (! entry.facts)
    {
        g.setColour (theme::ink40);
        g.drawFittedText ("...", lengthArea, juce::Justification::centredRight, 1, 0.8f);
        return;
    }
    const auto& facts = *entry.facts;
    if (facts.state != FileFacts::State::ready)
    {
        g.setColour (theme::ink40);
        g.drawFittedText (facts.state == FileFacts::State::tooLarge ? "too large" : "unreadable",
                          lengthArea.getUnion (noteArea), juce::Justification::centredRight, 1, 0.8f);
        return;
    }

    // The wave as mirrored peak columns, in the target slot's colour.
    g.setColour (colour.withAlpha (selected ? 1.0f : 0.75f));
    const auto columnWidth = (float) waveArea.getWidth() / (float) FileFacts::peakCount;
    for (int i = 0; i < FileFacts::peakCount; ++i)
    {
        const auto h = juce::jmax (1.0f, facts.peaks[(size_t) i] * (float) waveArea.getHeight());
        g.fillRect (juce::Rectangle<float> ((float) waveArea.getX() + (float) i * columnWidth, (float) waveArea.getCentreY() - h * 0.5f,
                                            juce::jmax (1.0f, columnWidth - 1.0f), h));
    }

    if (entry.judged)
    {
        const auto total = juce::roundToInt (entry.judged->score.total);
        g.setColour (total >= 70 ? theme::gold : total >= 40 ? theme::paper : theme::ink40);
        g.drawFittedText (juce::String (total), fitArea, juce::Justification::centredRight, 1, 0.8f);
    }
    g.setColour (theme::ink20);
    g.drawFittedText (juce::String (juce::roundToInt (facts.lengthMs)) + " ms", lengthArea, juce::Justification::centredRight, 1, 0.8f);
    g.setColour (facts.pitchHz > 0.0 ? theme::paper : theme::ink40);
    g.drawFittedText (facts.note.toUpperCase(), noteArea.withTrimmedLeft (8), juce::Justification::centredRight, 1, 0.8f);
}

void SampleBrowser::paint (juce::Graphics& g)
{
    g.setColour (theme::ink90.withAlpha (0.92f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    g.setColour (theme::gold.withAlpha (0.45f));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 4.0f, 1.0f);

    // The headline names the slot on trial in its own colour.
    const auto& spec = slotSpecs[(size_t) slot];
    g.setFont (theme::display (22.0f));
    g.setColour (theme::gold);
    const auto area = titleArea.toFloat();
    const juce::String browse ("BROWSE ");
    g.drawText (browse, area, juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (spec.colour));
    g.drawText (spec.name, area.withTrimmedLeft (theme::display (22.0f).getStringWidthFloat (browse)),
                juce::Justification::centredLeft, false);
}

void SampleBrowser::resized()
{
    auto area = getLocalBounds().reduced (12);
    auto top = area.removeFromTop (30);
    closeButton.setBounds (top.removeFromRight (80).withSizeKeepingCentre (80, 24));
    top.removeFromRight (8);
    keepButton.setBounds (top.removeFromRight (80).withSizeKeepingCentre (80, 24));
    top.removeFromRight (8);
    generateButton.setBounds (top.removeFromRight (104).withSizeKeepingCentre (104, 24));
    top.removeFromRight (16);
    soloToggle.setBounds (top.removeFromRight (74));
    phaseToggle.setBounds (top.removeFromRight (80));
    alignToggle.setBounds (top.removeFromRight (80));
    titleArea = top;

    pathLine.setBounds (area.removeFromBottom (20));
    area.removeFromTop (8);
    auto left = area.removeFromLeft (190);
    placeList.setBounds (left.removeFromTop (left.getHeight() / 2 - 14));
    left.removeFromTop (4);
    addPlaceButton.setBounds (left.removeFromTop (22).removeFromLeft (90));
    left.removeFromTop (4);
    folderList.setBounds (left);
    area.removeFromLeft (10);

    auto tools = area.removeFromTop (26);
    sortBox.setBounds (tools.removeFromRight (150));
    tools.removeFromRight (8);
    trim.setBounds (tools.removeFromRight (86));
    tools.removeFromRight (4);
    matchToggle.setBounds (tools.removeFromRight (78));
    tools.removeFromRight (8);
    filterArea = tools;
    if (filter != nullptr)
        filter->setBounds (filterArea);
    area.removeFromTop (2);
    gapLine.setBounds (area.removeFromTop (18));
    area.removeFromTop (2);
    fileList.setBounds (area);
    const auto outline = fileList.getOutlineThickness();
    stars->setBounds (area.reduced (outline).withWidth (starWidth));
}
