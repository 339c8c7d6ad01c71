/*
 * Shows two lists of formulas, factory and user, behind two tabs, and passes the chosen file to
 * its owner through callbacks. showList is the one place that switches lists: it sets shown, then
 * brings the tabs, the rows and the empty note into line with it. Selecting a row calls onPreview,
 * while a double-click or Return goes through load to onLoad; both pass over entries that do not
 * load. The panel reads no formula itself, and the texts explaining an empty or unreadable folder
 * come from the listings it was given.
 */
#include "editor/panels/FormulaListPanel.h"

#include "editor/theme/Theme.h"

namespace
{
constexpr int margin = 14, titleHeight = 22, tabHeight = 28, rowHeight = 42, footerHeight = 36;

// A click must not flip the tab by itself: showList sets both states from shown, so exactly one
// tab is lit and clicking the lit one leaves it lit.
void styleTab (juce::TextButton& tab)
{
    tab.setClickingTogglesState (false);
    tab.setColour (juce::TextButton::buttonColourId, theme::gold.withAlpha (0.08f));
    tab.setColour (juce::TextButton::buttonOnColourId, theme::gold.withAlpha (0.3f));
    tab.setColour (juce::TextButton::textColourOffId, theme::ink20);
    tab.setColour (juce::TextButton::textColourOnId, theme::text);
}
} // namespace

FormulaListPanel::FormulaListPanel (library::Listing factoryList, library::Listing userList)
    : factory (std::move (factoryList)), user (std::move (userList))
{
    styleTab (factoryTab);
    styleTab (userTab);
    factoryTab.setTooltip ("The formulas that come with the instrument, every layer made by it");
    // Reads the member, because userList has already been moved from.
    userTab.setTooltip ("Your own formulas, in " + user.folder.getFullPathName());
    factoryTab.onClick = [this] { showList (0); };
    userTab.onClick = [this] { showList (1); };
    otherFileButton.setColour (juce::TextButton::buttonColourId, theme::gold.withAlpha (0.12f));
    otherFileButton.setColour (juce::TextButton::textColourOffId, theme::text);
    otherFileButton.setTooltip ("Opens a formula file from anywhere");
    otherFileButton.onClick = [this] { if (onOtherFile != nullptr) onOtherFile(); };

    list.setRowHeight (rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, theme::inset);
    list.setColour (juce::ListBox::outlineColourId, theme::gold.withAlpha (0.3f));
    list.setOutlineThickness (1);
    list.setTitle ("formulas");

    emptyNote.setJustificationType (juce::Justification::topLeft);
    emptyNote.setFont (theme::serifItalic (13.0f));
    emptyNote.setColour (juce::Label::textColourId, theme::ink20);
    // The note lies over the list, so clicks and the wheel pass through it to what is below.
    emptyNote.setInterceptsMouseClicks (false, false);

    // The order matters: emptyNote is added after list and so is drawn on top of it.
    for (auto* c : std::initializer_list<juce::Component*> { &factoryTab, &userTab, &list, &emptyNote, &otherFileButton })
        addAndMakeVisible (c);
    // The factory first, unless it is missing and the user has formulas of their own.
    showList (factory.entries.empty() && ! user.entries.empty() ? 1 : 0);
    setSize (width, height);
}

// The panel is the list's model, so it is detached before destruction goes further and the list
// can no longer call into it.
FormulaListPanel::~FormulaListPanel() { list.setModel (nullptr); }

// Any value but 1 means the factory list. shown is set first because emptyText depends on it, and
// the old selection is dropped before the new rows are counted, so a row number from one list is
// not carried into the other.
void FormulaListPanel::showList (int which)
{
    shown = which == 1 ? 1 : 0;
    factoryTab.setToggleState (shown == 0, juce::dontSendNotification);
    userTab.setToggleState (shown == 1, juce::dontSendNotification);
    list.deselectAllRows();
    list.updateContent();
    // To the top: asked to bring row 0 into view before the list has its height, the list
    // would scroll it out of view instead.
    list.setVerticalPosition (0.0);
    emptyNote.setText (emptyText(), juce::dontSendNotification);
    emptyNote.setVisible (listing().entries.empty());
    repaint();
}

// Fills the list's place when it has no rows. The user's tab only needs to say where formulas go;
// the factory's also names the folders tried, so a missing installation can be traced.
juce::String FormulaListPanel::emptyText() const
{
    const auto yours = "Your own formulas go to " + user.folder.getFullPathName()
                       + ": SAVE FORMULA keeps them there and USER lists them.";
    if (shown == 1)
        return "None yet. " + yours;

    // Every folder up to the one that was listed; all of them when none was there.
    juce::StringArray looked;
    // If the search path is A, B, C and the listing came from an existing B, the text names A and
    // B; if the listed folder does not exist, it names all three.
    for (const auto& folder : library::factorySearchPath())
    {
        looked.add ("    " + folder.getFullPathName());
        if (folder == factory.folder && folder.isDirectory())
            break;
    }
    // A problem is quoted only when the folder exists; for a missing one, the list of folders
    // already tells the story.
    const auto unreadable = factory.folder.isDirectory() && factory.problem.isNotEmpty() ? factory.problem + ".\n" : juce::String();
    return "No factory formulas. Looked in:\n" + looked.joinIntoString ("\n") + "\n" + unreadable + "\n" + yours;
}

// The tests run from the most particular to the most general: a factory list with nothing found,
// then any problem, even beside entries that can be used, then an empty list, then the usual hint.
juce::String FormulaListPanel::footerText() const
{
    const auto& l = listing();
    const auto unreadable = l.folder.isDirectory() && l.problem.isNotEmpty();
    if (shown == 0 && l.entries.empty() && ! unreadable)
        return "no formulas at the folders above"; // the note in the list's place names them all
    if (l.problem.isNotEmpty())
        return l.problem;
    // Only the user's list gets this far: an empty factory list has returned above, either with
    // the short text or with its problem.
    if (l.entries.empty())
        return "none yet: SAVE FORMULA keeps yours here";
    return "click to hear, double-click or Return to load";
}

int FormulaListPanel::getNumRows() { return (int) listing().entries.size(); }

void FormulaListPanel::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool selected)
{
    const auto& entries = listing().entries;
    // A ListBox may ask for rows past the last one when painting, so the row is checked before it
    // is used as an index.
    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
        return;
    const auto& e = entries[(size_t) row];
    if (selected)
        g.fillAll (theme::gold.withAlpha (0.18f));

    // The name over the few words on its character (centred alone when it has none), the style
    // or the problem to the right, so a step down the list reads as what each kick is.
    auto area = juce::Rectangle<int> (0, 0, w, h).reduced (10, 0);
    auto right = area.removeFromRight (w / 4);
    // With a row height of 42 the name gets the upper 23 pixels and the description the 19 left in
    // area.
    auto top = e.description.isEmpty() ? area : area.removeFromTop (h / 2 + 2);
    g.setColour (e.loads() ? theme::text : theme::ink40);
    g.setFont (theme::serifItalic (14.0f));
    g.drawFittedText (e.name, top, e.description.isEmpty() ? juce::Justification::centredLeft : juce::Justification::bottomLeft, 1);
    if (e.description.isNotEmpty())
    {
        g.setColour (theme::ink20);
        g.setFont (theme::serifItalic (12.0f));
        g.drawFittedText (e.description, area.withTrimmedTop (1), juce::Justification::topLeft, 1, 0.9f);
    }
    // The right quarter has two uses: the style in gold for an entry that loads, the reason in the
    // warning colour for one that does not.
    g.setColour (e.loads() ? theme::gold : theme::warn.withAlpha (0.7f));
    g.setFont (theme::monoSemi (theme::typesize::small).withExtraKerningFactor (0.06f));
    g.drawFittedText (e.loads() ? e.style.toUpperCase() : e.problem, right, juce::Justification::centredRight, 1);
}

juce::String FormulaListPanel::getTooltipForRow (int row)
{
    const auto& entries = listing().entries;
    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
        return {};
    const auto& e = entries[(size_t) row];
    if (! e.loads())
        return "Cannot be loaded (" + e.problem + "): " + e.file.getFullPathName();
    return e.description.isEmpty() ? e.file.getFullPathName() : e.description + "\n" + e.file.getFullPathName();
}

// Runs for the mouse and the arrow keys alike, so stepping through the list plays each formula
// that loads. Clearing the selection, as showList does, reports row -1, which fails the range test
// and plays nothing.
void FormulaListPanel::selectedRowsChanged (int row)
{
    const auto& entries = listing().entries;
    if (juce::isPositiveAndBelow (row, (int) entries.size()) && entries[(size_t) row].loads() && onPreview != nullptr)
        onPreview (entries[(size_t) row].file);
}

// Both ways of loading share load, which checks the row and the entry for itself.
void FormulaListPanel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&) { load (row); }
void FormulaListPanel::returnKeyPressed (int row) { load (row); }

// A formula that cannot load is never handed on: nothing is loaded half.
void FormulaListPanel::load (int row)
{
    const auto& entries = listing().entries;
    if (juce::isPositiveAndBelow (row, (int) entries.size()) && entries[(size_t) row].loads() && onLoad != nullptr)
        onLoad (entries[(size_t) row].file);
}

void FormulaListPanel::paint (juce::Graphics& g)
{
    g.setColour (theme::gold);
    g.setFont (theme::monoSemi (theme::typesize::headerCaption).withExtraKerningFactor (0.12f));
    g.drawText ("OPEN A FORMULA", getLocalBounds().reduced (margin, 0).removeFromTop (titleHeight + margin - 4),
                juce::Justification::bottomLeft);

    // The same strip that resized cuts for the footer, less the button and a gap of 10, so the
    // text never runs under the button; a change of layout there has to be made here too.
    auto footer = getLocalBounds().reduced (margin).removeFromBottom (footerHeight);
    footer.removeFromRight (otherFileButton.getWidth() + 10);
    // The colour follows the listing's problem, not the wording, so a missing factory folder with
    // a problem set still shows its short text as a warning.
    const auto problem = listing().problem.isNotEmpty();
    g.setColour (problem ? theme::warn : theme::ink20);
    g.setFont (theme::serifItalic (12.0f));
    g.drawFittedText (footerText(), footer, juce::Justification::centredLeft, 2);
}

void FormulaListPanel::resized()
{
    auto area = getLocalBounds().reduced (margin);
    area.removeFromTop (titleHeight + 4);
    auto tabs = area.removeFromTop (tabHeight);
    factoryTab.setBounds (tabs.removeFromLeft (110));
    tabs.removeFromLeft (6);
    userTab.setBounds (tabs.removeFromLeft (110));
    area.removeFromTop (8);
    // Top and bottom strips are taken first and the list gets whatever height is left, so only the
    // list grows or shrinks with the panel.
    auto footer = area.removeFromBottom (footerHeight);
    otherFileButton.setBounds (footer.removeFromRight (128).withSizeKeepingCentre (128, 28));
    area.removeFromBottom (6);
    list.setBounds (area);
    emptyNote.setBounds (area.reduced (8));
}
