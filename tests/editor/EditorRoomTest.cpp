// Whether every control has room: in a real window, each visible component of each panel has
// a size and lies inside its parent, at every scale the window offers.
#include "ShownEditor.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "editor/theme/EditorScale.h"
#include "editor/window/OrrinthEditor.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace
{
juce::String nameOf (const juce::Component& c)
{
    const auto given = c.getTitle().isNotEmpty() ? c.getTitle() : c.getName();
    return juce::String (typeid (c).name()) + (given.isNotEmpty() ? " '" + given + "'" : juce::String());
}

// Every visible component under `root` with no size or reaching outside its parent. What a
// viewport shows may be larger than it and scrolled: only its own size is asked of it. A list's
// rows are the framework's, made for the list's height whether or not there are rows to show.
void collectCramped (juce::Component& root, const juce::String& path, juce::StringArray& cramped)
{
    const auto* viewport = dynamic_cast<juce::Viewport*> (root.getParentComponent());
    for (auto* child : root.getChildren())
    {
        if (! child->isVisible())
            continue;
        const auto where = path + " > " + nameOf (*child);
        const auto bounds = child->getBoundsInParent();
        const auto scrolled = viewport != nullptr && viewport->getViewedComponent() == child;
        if (bounds.isEmpty())
            cramped.add (where + " has no size: " + bounds.toString());
        else if (! scrolled && ! root.getLocalBounds().contains (bounds))
            cramped.add (where + " reaches outside its parent: " + bounds.toString() + " in "
                         + root.getLocalBounds().toString());
        if (dynamic_cast<juce::ListBox*> (child) == nullptr)
            collectCramped (*child, where, cramped);
    }
}

juce::Component* calledOut (juce::Component* panel)
{
    return panel != nullptr ? panel->getParentComponent() : nullptr; // the call-out box around it
}
} // namespace

TEST (EditorRoom, EveryVisibleControlOfEveryPanelHasASizeInsideItsParentAtEveryScale)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor p;
    p.prepareToPlay (44100.0, 512);
    ASSERT_TRUE (p.slots().loadSample (0, slottest::writeKick (tmp.file ("kick.wav"), 0.3)));
    ShownEditor shown (p);
    auto& editor = shown.editor;
    auto& content = shown.content;

    // Each panel as a producer opens it; what it returns is the part to walk.
    const struct { const char* panel; std::function<juce::Component*()> open; } panels[] {
        { "main page", [&]() -> juce::Component* { return &editor; } },
        { "browser", [&]() -> juce::Component* { content.openBrowser (1); return &content.getBrowser(); } },
        { "generate", [&] { content.openGeneratePanel (1); return calledOut (content.getGenerateCallOut().panel()); } },
        { "play", [&] { content.openPlayPanel(); return calledOut (content.getPlayPanel()); } },
        { "factory formulas", [&] {
              content.getLoadButton().onClick();
              return calledOut (content.getFormulaList().panel());
          } },
        { "user formulas", [&] {
              content.getLoadButton().onClick();
              auto* list = content.getFormulaList().panel();
              if (list != nullptr)
                  list->showList (1);
              return calledOut (list);
          } },
        { "result page", [&]() -> juce::Component* {
              if (! p.cook())
                  return nullptr;
              content.showResult (true);
              return &content.getResultPage();
          } },
        { "export", [&] {
              content.showResult (true);
              content.getResultPage().openExportPanel();
              return calledOut (content.getResultPage().getExportPanel());
          } },
    };

    using namespace editorscale;
    const juce::Point<int> sizes[] { { minWidth, minHeight }, { designWidth, designHeight },
                                     { designWidth * 3 / 2, designHeight * 3 / 2 }, { maxWidth, maxHeight } };
    for (const auto size : sizes)
    {
        editor.setSize (size.x, size.y);
        for (const auto& panel : panels)
        {
            SCOPED_TRACE (juce::String (panel.panel) + " at " + juce::String (fitScale (size.x, size.y)) + "x");
            auto* root = panel.open();
            ASSERT_NE (root, nullptr);
            pumpMessages (20);
            ASSERT_TRUE (root->isShowing());
            juce::StringArray cramped;
            collectCramped (*root, nameOf (*root), cramped);
            EXPECT_TRUE (cramped.isEmpty()) << cramped.joinIntoString ("\n");

            if (auto* box = dynamic_cast<juce::CallOutBox*> (root))
            {
                box->dismiss();
                ASSERT_TRUE (pumpMessagesUntil ([box] { return ! box->isVisible(); }));
            }
            content.closeBrowser();
            content.showResult (false);
            pumpMessages (20);
        }
    }
}
