#include "plugin/PluginProcessor.h"

#include "params/ParameterSpecs.h"
#include "persistence/LearnedKick.h"
#include "persistence/RecipeValues.h"

namespace
{
// "tune0" is "BASE tune"; the two globals go by their captions.
juce::String stepNameOf (const juce::AudioProcessorParameter& p)
{
    const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&p);
    const auto id = withId != nullptr ? withId->getParameterID() : juce::String();
    const auto slot = id.getLastCharacters (1);
    if (slot.containsOnly ("0123456789") && id.length() > 1)
        return slotSettingName (slot.getIntValue(), id.dropLastCharacters (1));
    return id.toUpperCase();
}
} // namespace

// A fresh history forgets the action open now too: what it began from is gone.
void OrrinthProcessor::resetHistory()
{
    recorder.discard();
    steps.clear();
    side = 0;
    otherSide.reset();
}

const RecipeHistory& OrrinthProcessor::history()
{
    takePendingRestore();
    return steps;
}

int OrrinthProcessor::getComparisonSide()
{
    takePendingRestore();
    return side;
}

// A gesture still open when an action starts (a knob held while a key runs a tool) ends first,
// as its own step: the action never nests in it.
void OrrinthProcessor::beginAction (const juce::String& name)
{
    takePendingRestore();
    // Whatever the producer does next acts on the recipe, so a candidate on trial goes first.
    if (! recorder.inScope())
        endCandidate();
    if (! recorder.inScope())
        finishOpenGestures();
    recorder.beginScope (name);
    ++publishHolds;
}

void OrrinthProcessor::endAction() noexcept
{
    recorder.endScope();
    releasePublishHold();
}

void OrrinthProcessor::finishOpenGestures()
{
    const auto open = recorder.openGestures();
    const auto& all = getParameters();
    // Ending it on the parameter tells the host too; the listener below closes the step.
    for (const auto index : open)
        if (juce::isPositiveAndBelow (index, all.size()))
            all[index]->endChangeGesture();
    for (const auto index : open)
        recorder.gestureEnded (index);
}

// The editor's knobs and toggles open a gesture on mouse down and close it on mouse up: one
// step however many values it passed. Gestures inside a tool's run or a restore are the tool's.
void OrrinthProcessor::parameterGestureChanged (int parameterIndex, bool starting)
{
    if (applyingMoment || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    if (! starting)
    {
        recorder.gestureEnded (parameterIndex);
        return;
    }
    takePendingRestore();
    if (juce::isPositiveAndBelow (parameterIndex, getParameters().size()))
        recorder.gestureStarted (parameterIndex, stepNameOf (*getParameters()[parameterIndex]));
}

RecipeMoment OrrinthProcessor::captureMoment() const
{
    RecipeMoment m;
    for (const auto* p : getParameters())
        m.recipe.values.push_back (p->getValue());
    m.recipe.locks = LockSet::readFrom (parameters.state);
    m.recipe.activeSlots = getActiveSlots();
    m.recipe.elixirCount = persistence::elixirCountOf (parameters.state);
    m.recipe.key = persistence::keyOf (parameters.state).value_or (-1);
    m.recipe.learnedKick = parameters.state.getProperty (persistence::learnedKickProperty).toString();
    for (int slot = 0; slot < numSlots; ++slot)
        m.recipe.slots[(size_t) slot] = bank.snapshot (slot);
    m.side = side;
    m.other = otherSide;
    withoutCandidate (m);
    return m;
}

// Every parameter goes as one host gesture, so a host records the undo as it would the edit,
// and every sample by the bank's own swap. Only what differs from the live recipe is written.
void OrrinthProcessor::applyMoment (const RecipeMoment& m, const RecipeMoment* from)
{
    const juce::ScopedValueSetter<bool> quiet (applyingMoment, true);
    const PublishHold hold (*this);
    const auto& target = m.recipe;
    const auto changes = [from] (auto part) { return from == nullptr || part (from->recipe); };

    const auto& all = getParameters();
    for (int i = 0; i < all.size() && i < (int) target.values.size(); ++i)
    {
        auto* p = all[i];
        const auto value = target.values[(size_t) i];
        if (p->getValue() == value || ! changes ([&] (const RecipeState& r) { return r.values[(size_t) i] != value; }))
            continue;
        p->beginChangeGesture();
        p->setValueNotifyingHost (value);
        p->endChangeGesture();
    }

    for (int k = 0; k < numSlotKeys; ++k)
        for (int slot = 0; slot < numSlots; ++slot)
        {
            const auto locked = target.locks.locked[k][slot];
            const auto key = slotKeyName ((SlotKey) k);
            if (isLockedIn (parameters.state, key, slot) != locked
                && changes ([&] (const RecipeState& r) { return r.locks.locked[k][slot] != locked; }))
                setLockedIn (parameters.state, key, slot, locked);
        }

    if (getActiveSlots() != target.activeSlots
        && changes ([&] (const RecipeState& r) { return r.activeSlots != target.activeSlots; }))
    {
        parameters.state.setProperty (persistence::activeSlotsProperty, target.activeSlots, nullptr);
        bank.storeActiveCount (target.activeSlots);
    }
    if (persistence::elixirCountOf (parameters.state) != target.elixirCount
        && changes ([&] (const RecipeState& r) { return r.elixirCount != target.elixirCount; }))
        parameters.state.setProperty (persistence::elixirCountProperty, target.elixirCount, nullptr);
    if (persistence::keyOf (parameters.state).value_or (-1) != target.key
        && changes ([&] (const RecipeState& r) { return r.key != target.key; }))
        persistence::setKeyIn (parameters.state, target.key >= 0 ? std::optional<int> (target.key) : std::nullopt);
    if (parameters.state.getProperty (persistence::learnedKickProperty).toString() != target.learnedKick
        && changes ([&] (const RecipeState& r) { return r.learnedKick != target.learnedKick; }))
    {
        if (target.learnedKick.isEmpty())
            parameters.state.removeProperty (persistence::learnedKickProperty, nullptr);
        else
            parameters.state.setProperty (persistence::learnedKickProperty, target.learnedKick, nullptr);
    }

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto& snapshot = target.slots[(size_t) slot];
        if (changes ([&] (const RecipeState& r) { return r.slots[(size_t) slot] != snapshot; }))
            bank.restore (slot, snapshot);
    }

    if (from == nullptr || from->side != m.side || from->other != m.other)
    {
        side = m.side;
        otherSide = m.other;
    }
    updatePhaseStatus();
    sendChangeMessage();
}

// Back to a step's "before", or on to its "after": what the step changed, nothing else.
bool OrrinthProcessor::moveThroughHistory (bool forward)
{
    takePendingRestore();
    endCandidate();
    finishOpenGestures();
    const auto* step = forward ? steps.redo() : steps.undo();
    if (step == nullptr)
        return false;
    const auto& target = forward ? *step->after : *step->before;
    const auto& from = forward ? *step->before : *step->after;
    applyMoment (target, &from);
    return true;
}

bool OrrinthProcessor::undo() { return moveThroughHistory (false); }
bool OrrinthProcessor::redo() { return moveThroughHistory (true); }

void OrrinthProcessor::switchComparison()
{
    takePendingRestore(); // the step's name reads the side a waiting restore may reset
    const Action action (*this, side == 0 ? "switch to B" : "switch to A");
    auto target = captureMoment();
    auto leaving = std::make_shared<const RecipeState> (target.recipe);
    if (otherSide != nullptr)
        target.recipe = *otherSide;
    target.side = 1 - side;
    target.other = std::move (leaving);
    applyMoment (target);
}

void OrrinthProcessor::copyAToB()
{
    const Action action (*this, "copy A to B");
    auto target = captureMoment();
    if (side == 0)
        target.other = std::make_shared<const RecipeState> (target.recipe);
    else if (otherSide != nullptr)
        target.recipe = *otherSide; // B, the live side, becomes what A holds
    applyMoment (target);
}
