#pragma once

#include "editor/panels/FormulaListPanel.h"
#include "library/FormulaPreview.h"

#include <memory>

class OrrinthContent;

// LOAD's formula lists called out over the button and wired to the processor: a click plays
// the formula once (cooked in memory, the live recipe untouched), a double-click or Return
// loads it as one undo step, OTHER FILE... opens the file dialog. The previews are kept across
// openings, so a formula heard before plays at once. Message thread.
class FormulaListCallOut
{
public:
    explicit FormulaListCallOut (OrrinthContent&);
    ~FormulaListCallOut();

    void open (juce::Rectangle<int> anchor);
    void close();
    FormulaListPanel* panel() const;

private:
    OrrinthContent& window;
    FormulaPreview previews;
    std::unique_ptr<FormulaListPanel> content;
    std::unique_ptr<juce::CallOutBox> box;
};
