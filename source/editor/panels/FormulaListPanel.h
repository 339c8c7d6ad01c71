#pragma once

#include "editor/widgets/PrimaryButton.h"
#include "library/FormulaLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What LOAD opens: the factory's formulas and the user's own as two lists, each row the
// formula's name and style; a formula that cannot load is greyed with the reason. A click (or
// the arrow keys) asks to hear the formula; a double-click or Return asks to load it; OTHER
// FILE... asks for the file dialog. Message thread.
class FormulaListPanel : public juce::Component,
                         private juce::ListBoxModel
{
public:
    FormulaListPanel (library::Listing factory, library::Listing user);
    ~FormulaListPanel() override;

    static constexpr int width = 460, height = 430;

    std::function<void (const juce::File&)> onPreview;
    std::function<void (const juce::File&)> onLoad;
    std::function<void()> onOtherFile;

    // 0: factory, 1: user.
    void showList (int which);
    int shownList() const noexcept { return shown; }
    const library::Listing& listing() const noexcept { return shown == 0 ? factory : user; }

    juce::ListBox& getList() noexcept { return list; }
    juce::TextButton& getTab (int which) noexcept { return which == 0 ? factoryTab : userTab; }
    juce::TextButton& getOtherFileButton() noexcept { return otherFileButton; }
    // The line under the list: the folder's problem, or how the list is used.
    juce::String footerText() const;
    // In the place of an empty list: every folder the factory was looked for in, or where the
    // user's own formulas are kept, and how they get there. Hidden while the list has rows.
    juce::Label& getEmptyNote() noexcept { return emptyNote; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;
    juce::String getTooltipForRow (int row) override;
    void load (int row);
    juce::String emptyText() const;

    library::Listing factory, user;
    int shown = 0;
    juce::ListBox list { "formulas", this };
    juce::Label emptyNote;
    controls::TextButton factoryTab { "FACTORY" }, userTab { "USER" }, otherFileButton { "OTHER FILE..." };
};
