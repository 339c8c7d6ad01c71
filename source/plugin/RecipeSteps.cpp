#include "plugin/PluginProcessor.h"

#include "params/ParameterSpecs.h"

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

void OrrinthProcessor::resetHistory()
{
    historyResetPending = false;
    steps.clear();
    side = 0;
    otherSide.reset();
}

void OrrinthProcessor::takePendingReset()
{
    if (historyResetPending.exchange (false))
        resetHistory();
}

const RecipeHistory& OrrinthProcessor::history()
{
    takePendingReset();
    return steps;
}

void OrrinthProcessor::beginAction (const juce::String& name)
{
    if (actionDepth++ == 0)
    {
        takePendingReset();
        actionName = name;
        actionBefore = std::make_unique<RecipeMoment> (captureMoment());
    }
}

void OrrinthProcessor::endAction()
{
    if (--actionDepth > 0 || actionBefore == nullptr)
        return;
    auto before = std::move (actionBefore);
    steps.record (actionName, std::move (*before), captureMoment());
}

// The editor's knobs and toggles open a gesture on mouse down and close it on mouse up: one
// step however many values it passed. Gestures inside a tool's run or a restore are the tool's.
void OrrinthProcessor::parameterGestureChanged (int parameterIndex, bool starting)
{
    if (applyingMoment || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    if (starting)
    {
        if (actionDepth > 0 && openGestures == 0)
            return;
        if (openGestures++ == 0)
            beginAction (stepNameOf (*getParameters()[parameterIndex]));
    }
    else if (openGestures > 0 && --openGestures == 0)
    {
        endAction();
    }
}

RecipeMoment OrrinthProcessor::captureMoment() const
{
    RecipeMoment m;
    for (const auto* p : getParameters())
        m.recipe.values.push_back (p->getValue());
    m.recipe.locks = LockSet::readFrom (parameters.state);
    m.recipe.activeSlots = getActiveSlots();
    for (int slot = 0; slot < numSlots; ++slot)
        m.recipe.slots[(size_t) slot] = bank.snapshot (slot);
    m.side = side;
    m.other = otherSide;
    return m;
}

// Only what differs is written: every parameter as one host gesture, so a host records the
// undo as it would the edit, and every sample by the bank's own swap.
void OrrinthProcessor::applyMoment (const RecipeMoment& m)
{
    const juce::ScopedValueSetter<bool> quiet (applyingMoment, true);

    const auto& all = getParameters();
    for (int i = 0; i < all.size() && i < (int) m.recipe.values.size(); ++i)
    {
        auto* p = all[i];
        const auto value = m.recipe.values[(size_t) i];
        if (p->getValue() == value)
            continue;
        p->beginChangeGesture();
        p->setValueNotifyingHost (value);
        p->endChangeGesture();
    }

    for (int k = 0; k < numSlotKeys; ++k)
        for (int slot = 0; slot < numSlots; ++slot)
        {
            const auto key = slotKeyName ((SlotKey) k);
            if (isLockedIn (parameters.state, key, slot) != m.recipe.locks.locked[k][slot])
                setLockedIn (parameters.state, key, slot, m.recipe.locks.locked[k][slot]);
        }

    if (getActiveSlots() != m.recipe.activeSlots)
    {
        parameters.state.setProperty ("activeSlots", m.recipe.activeSlots, nullptr);
        bank.storeActiveCount (m.recipe.activeSlots);
    }
    for (int slot = 0; slot < numSlots; ++slot)
        bank.restore (slot, m.recipe.slots[(size_t) slot]);

    side = m.side;
    otherSide = m.other;
    updatePhaseStatus();
    sendChangeMessage();
}

// Back to a step's "before", or on to its "after".
bool OrrinthProcessor::moveThroughHistory (bool forward)
{
    takePendingReset();
    const auto* step = forward ? steps.redo() : steps.undo();
    if (step == nullptr)
        return false;
    applyMoment (forward ? *step->after : *step->before);
    return true;
}

bool OrrinthProcessor::undo() { return moveThroughHistory (false); }
bool OrrinthProcessor::redo() { return moveThroughHistory (true); }

void OrrinthProcessor::switchComparison()
{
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
