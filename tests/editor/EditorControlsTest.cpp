#include "ImageProbe.h"
#include "MessagePump.h"
#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "TestAudio.h"
#include "editor/theme/ThemePalette.h"
#include "editor/window/OrrinthEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

// What producers expect of the controls beyond their looks: only the primary button presses,
// knobs that drag finely, step by wheel and keys, a tooltip and a spoken name on everything,
// the pointing hand over what can be clicked, and a keyboard walk with a visible focus mark.

using striptest::mouseAt;

namespace
{
constexpr float notch = 50.0f / 256.0f; // one wheel notch, as the platform reports it

juce::MouseWheelDetails wheel (float dx, float dy)
{
    juce::MouseWheelDetails w {};
    w.deltaX = dx;
    w.deltaY = dy;
    return w;
}

void forEachControl (juce::Component& root, const std::function<void (juce::Component&)>& visit)
{
    for (auto* child : root.getChildren())
    {
        if (dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::Slider*> (child) != nullptr
            || dynamic_cast<juce::ComboBox*> (child) != nullptr)
            visit (*child);
        forEachControl (*child, visit);
    }
}

// Counts the host gestures a parameter sees.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    explicit GestureCount (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCount() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { begun += starting ? 1 : 0; }
    juce::AudioProcessorParameter& parameter;
    int begun = 0;
};

// A window with all ten layers, so the shelf scrolls.
struct TenLayerWindow
{
    TenLayerWindow()
    {
        proc.setActiveSlots (numSlots);
        page.syncSlots();
    }
    OrrinthProcessor proc;
    OrrinthEditor editor { proc };
    OrrinthContent& content { editor.getContent() };
    CauldronPage& page { content.getCauldronPage() };
};
} // namespace

TEST (EditorControls, OnlyThePrimaryButtonPressesAnything)
{
    TenLayerWindow w;
    auto& strip = *w.page.getStrip (0);
    auto& lock = *strip.findLock ("tune");
    auto& mute = strip.getMuteToggle();

    std::map<juce::String, int> clicks;
    std::vector<juce::Button*> counted { &w.page.getTransmuteButton(), &w.page.getCarveButton(), &w.page.getRemoveSlotButton(),
                                         &w.content.getCookButton(), &w.content.getLoadButton(), &strip.getEditButton() };
    for (auto* b : counted)
        b->onClick = [&clicks, b] { ++clicks[b->getButtonText()]; };

    for (const auto other : { juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::middleButtonModifier })
    {
        for (auto* b : counted)
            striptest::click (*b, b->getLocalBounds().getCentre(), other);
        striptest::click (lock, lock.getLocalBounds().getCentre(), other);
        striptest::click (mute, mute.getLocalBounds().getCentre(), other);
    }
    EXPECT_TRUE (clicks.empty());
    EXPECT_FALSE (w.proc.isLocked ("tune", 0));
    EXPECT_FALSE (mute.getToggleState());

    for (auto* b : counted)
        striptest::click (*b);
    striptest::click (lock);
    striptest::click (mute);
    for (auto* b : counted)
        EXPECT_EQ (clicks[b->getButtonText()], 1) << b->getButtonText();
    EXPECT_TRUE (w.proc.isLocked ("tune", 0));
    EXPECT_TRUE (mute.getToggleState());
}

TEST (EditorControls, KnobsDragFinelyAndStepByWheelAndKeys)
{
    TenLayerWindow w;
    auto& strip = *w.page.getStrip (0);
    auto& tune = strip.getKnob (1); // -12 to +12 st, a tenth of a semitone a step
    const auto centre = tune.getLocalBounds().getCentre();
    GestureCount gestures (*w.proc.parameterTree().getParameter ("tune0"));

    const auto drag = [&] (int up, juce::ModifierKeys mods)
    {
        tune.setValue (0.0);
        const auto buttons = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
        tune.mouseDown (mouseAt (tune, centre, centre, buttons));
        tune.mouseDrag (mouseAt (tune, centre.translated (0, -up), centre, buttons));
        tune.mouseUp (mouseAt (tune, centre.translated (0, -up), centre, buttons));
        return tune.getValue();
    };
    EXPECT_NEAR (drag (25, {}), 2.4, 0.011); // a tenth of the travel for 25 of 250 pixels
    for (const auto fine : { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::shiftModifier })
        EXPECT_NEAR (drag (25, fine), 0.24, 0.011);

    tune.setValue (0.0);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    tune.mouseDown (mouseAt (tune, centre, centre, right));
    tune.mouseDrag (mouseAt (tune, centre.translated (0, -40), centre, right));
    tune.mouseUp (mouseAt (tune, centre.translated (0, -40), centre, right));
    EXPECT_EQ (tune.getValue(), 0.0) << "a right drag moves nothing";

    const auto before = gestures.begun;
    tune.mouseWheelMove (mouseAt (tune, centre), wheel (0.0f, notch));
    EXPECT_NEAR (tune.getValue(), 0.1, 1e-6);
    EXPECT_EQ (gestures.begun, before + 1) << "one notch, one host gesture";
    // A fine notch or key moves in hundredths of a semitone, but always far enough for the box,
    // which shows tenths, to change by one.
    const auto shownAfter = [&tune] (const std::function<void()>& act) {
        const auto shown = tune.getTextFromValue (tune.getValue());
        const auto was = tune.getValue();
        act();
        EXPECT_NE (tune.getTextFromValue (tune.getValue()), shown);
        EXPECT_LE (std::abs (tune.getValue() - was), 0.1 + 1e-6);
        return tune.getTextFromValue (tune.getValue());
    };
    EXPECT_EQ (shownAfter ([&] { tune.mouseWheelMove (mouseAt (tune, centre, centre, juce::ModifierKeys::ctrlModifier), wheel (0.0f, -notch)); }),
               "0.0 st");
    EXPECT_TRUE (tune.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (tune.getTextFromValue (tune.getValue()), "0.1 st");
    EXPECT_EQ (shownAfter ([&] { tune.keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)); }),
               "0.0 st");

    // A knob without a step of its own moves a hundredth of its travel.
    auto& hp = strip.getKnob (6);
    hp.setValue (hp.proportionOfLengthToValue (0.5));
    const auto start = hp.valueToProportionOfLength (hp.getValue());
    hp.mouseWheelMove (mouseAt (hp, hp.getLocalBounds().getCentre()), wheel (0.0f, 2.0f * notch));
    EXPECT_NEAR (hp.valueToProportionOfLength (hp.getValue()) - start, 0.02, 0.002);

    // Shift+wheel and a sideways wheel scroll the shelf and leave the knob where it is.
    auto& shelf = w.page.getShelfViewport();
    for (const auto& [mods, dx, dy] : { std::tuple { (int) juce::ModifierKeys::shiftModifier, 0.0f, -notch },
                                        std::tuple { 0, -notch, 0.0f } })
    {
        shelf.setViewPosition (0, 0);
        const auto value = tune.getValue();
        tune.mouseWheelMove (mouseAt (tune, centre, centre, juce::ModifierKeys (mods)), wheel (dx, dy));
        EXPECT_EQ (tune.getValue(), value);
        EXPECT_GT (shelf.getViewPositionX(), 0);
    }
}

TEST (EditorControls, EveryControlHasATooltipAndItsOwnSpokenName)
{
    TenLayerWindow w;
    w.editor.addToDesktop (0); // screen readers reach only what lies in a window
    std::set<juce::String> names;
    int controls = 0;
    forEachControl (w.content, [&] (juce::Component& c)
    {
        ++controls;
        auto* handler = c.getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        const auto name = handler->getTitle();
        EXPECT_TRUE (name.isNotEmpty()) << typeid (c).name();
        EXPECT_TRUE (names.insert (name).second) << "spoken twice: " << name;
        if (auto* tipped = dynamic_cast<juce::SettableTooltipClient*> (&c))
        {
            EXPECT_TRUE (tipped->getTooltip().isNotEmpty()) << name;
        }
        if (dynamic_cast<juce::Button*> (&c) != nullptr)
        {
            EXPECT_EQ (c.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor)) << name;
        }
    });
    EXPECT_GT (controls, 10 * (17 + 18 + 4));

    auto& core = *w.page.getStrip (1);
    EXPECT_EQ (core.getKnob (8).getTooltip(), "CORE drive");
    EXPECT_EQ (w.page.getStrip (0)->findLock ("tune")->getAccessibilityHandler()->getTitle(), "lock BASE tune");
    for (auto* tool : { &w.page.getMatchTuneButton(), &w.page.getAutoAlignButton(), &w.page.getFixPhaseButton(),
                        &w.page.getCarveButton(), &w.page.getTransmuteButton() })
        EXPECT_TRUE (tool->getTooltip().contains ("locked settings stay")) << tool->getButtonText();

    const auto inBox = core.getWaveArea().getCentre();
    EXPECT_EQ (core.cursorAt (inBox), juce::MouseCursor::PointingHandCursor);
    EXPECT_EQ (core.tooltipAt (inBox), "Click to choose a sample for CORE, drop one here, or right-click to generate a layer");
    EXPECT_EQ (core.cursorAt ({ 2, 2 }), juce::MouseCursor::NormalCursor);
    EXPECT_TRUE (core.tooltipAt ({ 2, 2 }).isEmpty());
}

TEST (EditorControls, TabWalksTheControlsWithAGoldMarkAndKeysActOnTheFocusedOne)
{
    TenLayerWindow w;
    w.editor.addToDesktop (0);
    w.editor.setVisible (true);

    auto& matchTune = w.page.getMatchTuneButton();
    auto& autoAlign = w.page.getAutoAlignButton();
    const auto picture = [] (juce::Component& c)
    {
        return probe::paint (c.getWidth(), c.getHeight(), [&] (juce::Graphics& g) { c.paintEntireComponent (g, false); },
                             theme::window);
    };
    const auto goldPixels = [] (const juce::Image& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += probe::channelDistance (image.getPixelAt (x, y), theme::goldC) < 40 ? 1 : 0;
        return n;
    };
    const auto unfocused = goldPixels (picture (autoAlign));

    // Focus taken by a press of the mouse (through the window, as a real click comes) shows no
    // mark: a gold frame there would read as a selected state.
    auto* peer = w.editor.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto press = [peer, &w] (juce::Component& c, bool down)
    {
        const auto at = w.editor.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };
    press (matchTune, true);
    press (matchTune, false);
    ASSERT_TRUE (matchTune.hasKeyboardFocus (false));
    EXPECT_LE (goldPixels (picture (matchTune)), goldPixels (picture (autoAlign)) + 5);

    // Tab, a real key through the window, moves the focus on and shows where it went.
    peer->handleKeyUpOrDown (true);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
    peer->handleKeyUpOrDown (false);
    ASSERT_TRUE (autoAlign.hasKeyboardFocus (false));
    EXPECT_GT (goldPixels (picture (autoAlign)), unfocused + 20);

    // COOK is gold itself: its mark is drawn dark, and still shows.
    auto& cook = w.content.getCookButton();
    const auto darkPixels = [] (const juce::Image& image)
    {
        int n = 0;
        for (int y = 2; y < image.getHeight() - 2; ++y)
            for (int x = 2; x < image.getWidth() - 2; ++x)
                n += probe::channelDistance (image.getPixelAt (x, y), theme::window) < 40 ? 1 : 0;
        return n;
    };
    const auto cookUnfocused = darkPixels (picture (cook));
    cook.grabKeyboardFocus();
    EXPECT_GT (darkPixels (picture (cook)), cookUnfocused + 20);
    autoAlign.grabKeyboardFocus();

    int presses = 0;
    autoAlign.onClick = [&presses] { ++presses; };
    for (const auto key : { juce::KeyPress::spaceKey, juce::KeyPress::returnKey })
        EXPECT_TRUE (static_cast<juce::Component&> (autoAlign).keyPressed (juce::KeyPress (key)));
    pumpMessages (50);
    EXPECT_EQ (presses, 2);

    // A knob on a strip scrolled out of sight comes into view when it takes the focus.
    auto& far = w.page.getStrip (numSlots - 1)->getKnob (2);
    w.page.getShelfViewport().setViewPosition (0, 0);
    far.grabKeyboardFocus();
    ASSERT_TRUE (far.hasKeyboardFocus (false));
    const auto seen = w.page.getShelfViewport().getViewArea();
    EXPECT_TRUE (seen.contains (w.page.getShelf().getLocalArea (&far, far.getLocalBounds())));
    EXPECT_TRUE (far.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_NEAR (far.getValue(), 1.0, 1e-6); // TIME, a millisecond a step
}

// On the display: TRANSMUTE, then Ctrl+Z brings every strip back to what it showed, and
// Ctrl+Shift+Z (or Ctrl+Y) shows the transmuted recipe again; the buttons and status line follow.
TEST (EditorUndo, ShortcutsTakeATransmuteBackAndDoItAgainOnScreen)
{
    testaudio::TempFolder tmp;
    TenLayerWindow w;
    for (int slot = 0; slot < 3; ++slot)
        ASSERT_TRUE (w.proc.slots().loadSample (slot, slottest::writeKick (tmp.file ("k" + juce::String (slot) + ".wav"), 0.3)));
    w.proc.setActiveSlots (3);
    w.page.syncSlots();
    w.editor.addToDesktop (0);
    w.editor.setVisible (true);

    const auto shown = [&w]
    {
        std::vector<double> values;
        for (int s = 0; s < w.page.getNumStrips(); ++s)
            for (int k = 0; k < strip::numKnobs; ++k)
                values.push_back (w.page.getStrip (s)->getKnob (k).getValue());
        return values;
    };
    const auto before = shown();
    const auto undoSteps = w.proc.history().size();

    w.page.getTransmuteButton().onClick();
    pumpMessages (50);
    const auto transmuted = shown();
    ASSERT_NE (transmuted, before);
    EXPECT_EQ (w.proc.history().size(), undoSteps + 1);

    auto& content = static_cast<juce::Component&> (w.content);
    w.page.getStrip (1)->getKnob (4).grabKeyboardFocus(); // the shortcut works wherever the focus is
    EXPECT_TRUE (content.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    pumpMessages (50);
    EXPECT_EQ (shown(), before);
    EXPECT_EQ (w.content.getStatusLine().getText(), "undone: TRANSMUTE");
    EXPECT_TRUE (w.content.getRedoButton().isEnabled());
    EXPECT_EQ (w.content.getRedoButton().getTooltip(), "redo TRANSMUTE");

    EXPECT_TRUE (content.keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)));
    pumpMessages (50);
    EXPECT_EQ (shown(), transmuted);
    EXPECT_EQ (w.content.getStatusLine().getText(), "redone: TRANSMUTE");

    content.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_TRUE (content.keyPressed (juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (shown(), transmuted);
    EXPECT_FALSE (w.content.getRedoButton().isEnabled());

    // The A/B switch in the header: B starts as A; a change on B goes when A is chosen again.
    w.content.getSideButton (1).onClick();
    EXPECT_TRUE (w.content.getSideButton (1).getToggleState());
    w.page.getCarveButton().onClick();
    pumpMessages (50);
    w.content.getSideButton (0).onClick();
    pumpMessages (50);
    EXPECT_EQ (shown(), transmuted);
    EXPECT_TRUE (w.content.getSideButton (0).getToggleState());
}

// A value box turns its knob when dragged, edits on a double-click or Return in a field centred
// and whole inside it, and is no Tab stop of its own.
TEST (EditorControls, ValueBoxesDragLikeTheirKnobAndEditOnDoubleClickOrReturn)
{
    TenLayerWindow w;
    w.editor.addToDesktop (0);
    w.editor.setVisible (true);
    auto& strip = *w.page.getStrip (0);
    auto& tune = strip.getKnob (1);
    auto& time = strip.getKnob (2);
    juce::Label* box = nullptr;
    for (auto* child : tune.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    ASSERT_NE (box, nullptr);
    auto& mouse = static_cast<juce::Component&> (*box); // as the window delivers the events

    const auto centre = box->getLocalBounds().getCentre();
    mouse.mouseDown (mouseAt (*box, centre));
    mouse.mouseDrag (mouseAt (*box, centre.translated (0, -25), centre));
    mouse.mouseUp (mouseAt (*box, centre.translated (0, -25), centre));
    EXPECT_NEAR (tune.getValue(), 2.4, 0.011) << "dragged as far as the knob itself would go";
    EXPECT_EQ (box->getCurrentTextEditor(), nullptr) << "a drag or a click edits nothing";

    mouse.mouseDoubleClick (mouseAt (*box, centre));
    auto* field = box->getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getBounds(), box->getLocalBounds());
    EXPECT_EQ (field->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_LE (field->getFont().getStringWidthFloat (field->getText()), (float) field->getWidth());
    box->hideEditor (true);

    tune.grabKeyboardFocus();
    EXPECT_TRUE (tune.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_NE (box->getCurrentTextEditor(), nullptr);
    box->hideEditor (true);

    // Tab walks the controls (knobs, their locks, toggles), never a value box.
    tune.grabKeyboardFocus();
    bool reachedTime = false;
    for (int step = 0; step < 8 && ! reachedTime; ++step)
    {
        juce::Component::getCurrentlyFocusedComponent()->moveKeyboardFocusToSibling (true); // what Tab does
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        EXPECT_EQ (dynamic_cast<juce::Label*> (focused), nullptr) << "a value box took the focus";
        reachedTime = focused == &time;
    }
    EXPECT_TRUE (reachedTime);
}

// Return or Escape in a value box, opened by a double-click or by Return on its knob, gives the
// keyboard back to that knob: the arrows, Ctrl+Z and Tab act, as real keys through the window,
// as they do on a focused knob (Space too reaches the knob and goes on up as it does there).
TEST (EditorKeys, AValueBoxClosedByReturnOrEscapeGivesTheKeysBackToItsKnob)
{
    TenLayerWindow w;
    w.editor.addToDesktop (0);
    w.editor.setVisible (true);
    auto* peer = w.editor.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto press = [peer] (const juce::KeyPress& key)
    {
        peer->handleKeyUpOrDown (true);
        peer->handleKeyPress (key);
        peer->handleKeyUpOrDown (false);
        pumpMessages (20); // a text field hands its Return and Escape on asynchronously
    };
    auto& eqLo = w.page.getStrip (0)->getKnob (3); // EQ LO, -12 to +12 dB, half a decibel a step
    juce::Label* box = nullptr;
    for (auto* child : eqLo.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    ASSERT_NE (box, nullptr);

    for (const bool byDoubleClick : { false, true })
        for (const auto closing : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
        {
            SCOPED_TRACE ((byDoubleClick ? "double-click, " : "Return, ") + juce::String (closing == juce::KeyPress::returnKey ? "Return" : "Escape"));
            const auto before = eqLo.getValue();
            eqLo.grabKeyboardFocus();
            if (byDoubleClick)
                static_cast<juce::Component&> (*box).mouseDoubleClick (mouseAt (*box, box->getLocalBounds().getCentre()));
            else
                press (juce::KeyPress (juce::KeyPress::returnKey));
            auto* field = box->getCurrentTextEditor();
            ASSERT_NE (field, nullptr);
            field->setText ("-6", false);
            press (juce::KeyPress (closing));
            const auto typed = closing == juce::KeyPress::returnKey ? -6.0 : before;
            EXPECT_NEAR (eqLo.getValue(), typed, 1e-4);
            ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), &eqLo);

            press (juce::KeyPress (juce::KeyPress::upKey));
            EXPECT_NEAR (eqLo.getValue(), typed + 0.5, 1e-4);
            press (juce::KeyPress (juce::KeyPress::spaceKey));
            EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &eqLo);
            press (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0));
            EXPECT_NEAR (eqLo.getValue(), typed, 1e-4) << "the arrow is a step of its own";
            if (closing == juce::KeyPress::returnKey)
            {
                press (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0));
                EXPECT_NEAR (eqLo.getValue(), before, 1e-4) << "the typed value is a step of its own";
            }

            press (juce::KeyPress (juce::KeyPress::tabKey));
            auto* next = juce::Component::getCurrentlyFocusedComponent();
            EXPECT_NE (next, nullptr);
            EXPECT_NE (next, &eqLo);
            eqLo.setValue (0.0, juce::sendNotificationSync);
        }
}
