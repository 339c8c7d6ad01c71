#include "plugin/PluginProcessor.h"
#include "plugin/StandaloneSlotBuses.h"

#include "params/EngineSetting.h"
#include "plugin/EditorFactory.h"

OrrinthProcessor::OrrinthProcessor (SlotBuses slotBuses)
    : juce::AudioProcessor (busesWithSlotOutputs (slotBuses)),
      parameters (*this, nullptr, "PARAMS", createLayout())
{
    live.bind ([this] (const juce::String& id) { return parameters.getRawParameterValue (id); });
    bank.addObserver (this);
    bank.storeActiveCount (getActiveSlots());
    paramBounds = boundsOf (getParameters());
    for (auto* p : getParameters())
    {
        p->addListener (this);
        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (p))
            liveValues.emplace_back (withId->getParameterID(), parameters.getRawParameterValue (withId->getParameterID()));
    }
    parameters.state.addListener (this);
    publishRecipe();
}

OrrinthProcessor::~OrrinthProcessor()
{
    // An update still queued would otherwise call into a processor whose members are being
    // destroyed.
    cancelPendingUpdate();
    // The folder exists only after a generated layer was previewed; until then the path is empty
    // and there is nothing to delete.
    if (previewFolder != juce::File())
        previewFolder.deleteRecursively();
    parameters.state.removeListener (this);
    for (auto* p : getParameters())
        p->removeListener (this);
}

const juce::String OrrinthProcessor::getName() const { return "Orrinth"; }

void OrrinthProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    player.prepare (sampleRate);
    player.refreshRateCopies();
    prepareTrigger (sampleRate, samplesPerBlock);
    reportLatency (engineKind (live));
}

// Called before the parameter's live value moves, so the new value decides.
void OrrinthProcessor::parameterValueChanged (int index, float newValue)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;
    const auto* changed = dynamic_cast<const juce::AudioProcessorParameterWithID*> (getParameters()[index]);
    if (changed == nullptr || changed->paramID != globalIds[(size_t) GlobalKey::engine])
        return;
    reportLatency (newValue > 0.5f ? EngineKind::clean : EngineKind::designed);
}

void OrrinthProcessor::startNewRecipe()
{
    for (const auto& v : newRecipeValues)
        if (auto* p = parameters.getParameter (globalIds[(size_t) v.key]))
            p->setValueNotifyingHost (p->convertTo0to1 (v.value));
    reportLatency (engineKind (live));
    resetHistory();
    publishRecipe();
}

void OrrinthProcessor::releaseResources()
{
    presence.stopped();
    stopTrigger();
}

void OrrinthProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Humanize draws by the place on the host's timeline while it plays, so a bounce repeats.
    juce::int64 timeline = -1;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition(); position.hasValue() && position->getIsPlaying())
            timeline = position->getTimeInSamples().orFallback (-1);
    player.setTimelinePosition (timeline);
    // The trigger hears its input before anything is written: the input and the outputs share
    // the buffer's channels.
    const auto* hits = triggerHeard() ? &listenToTrigger (buffer) : nullptr;
    // The main mix is the first bus; the slots' own buses after it, where the host enabled them.
    const auto mainChannels = gatherSlotOutputs (buffer, slotOutputs);
    if (mainChannels < 1)
        return;
    juce::AudioBuffer<float> mainMix (buffer.getArrayOfWritePointers(), mainChannels, buffer.getNumSamples());
    player.process (mainMix, midi, &slotOutputs, hits);
    mixTriggerInput (mainMix);
    preview.mixInto (mainMix);
    meter.measure (mainMix);
    presence.blockRendered (juce::Time::getMillisecondCounter());
}

juce::String OrrinthProcessor::unheardReason() const
{
    if (presence.isRunning (juce::Time::getMillisecondCounter()))
        return {};
    return OutputPresence::silentText (wrapperType == wrapperType_Standalone);
}

double OrrinthProcessor::getTailLengthSeconds() const { return 4.0; }
bool OrrinthProcessor::acceptsMidi() const { return true; }
bool OrrinthProcessor::producesMidi() const { return false; }
bool OrrinthProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* OrrinthProcessor::createEditor()
{
    return createOrrinthEditor (*this);
}

bool OrrinthProcessor::hasEditor() const { return true; }

int OrrinthProcessor::getNumPrograms() { return 1; }
int OrrinthProcessor::getCurrentProgram() { return 0; }
void OrrinthProcessor::setCurrentProgram (int) {}

// Hosts and validators reject a program list holding a nameless program.
const juce::String OrrinthProcessor::getProgramName (int) { return "Default"; }
void OrrinthProcessor::changeProgramName (int, const juce::String&) {}

bool OrrinthProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();
    return (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo()) && slotOutputsSupported (layouts)
           && (in.isDisabled() || in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

int OrrinthProcessor::getActiveSlots() const
{
    // A tree without the property counts as the minimum; a stored value outside the range is
    // limited on every read.
    const auto v = parameters.state.getProperty ("activeSlots", minActiveSlots);
    return limitActiveSlots ((int) v);
}

void OrrinthProcessor::setActiveSlots (int n)
{
    // Taken first, or a waiting restore could later replace the count set here.
    takePendingRestore();
    n = limitActiveSlots (n);
    // The step's name compares with the old count, so it must be made before the property is
    // written.
    const Action action (*this, n > getActiveSlots() ? "add a layer" : "remove a layer");
    parameters.state.setProperty ("activeSlots", n, nullptr);
    bank.storeActiveCount (n);
    updatePhaseStatus();
    sendChangeMessage();
}

// A sample installed or cleared changes what the phase check hears; a slot marked missing
// changes only what the editor shows.
void OrrinthProcessor::slotsChanged (bool audioChanged)
{
    if (audioChanged)
    {
        updatePhaseStatus();
        updateTriggerLead();
    }
    recipeChanged();
    sendChangeMessage();
}

void OrrinthProcessor::updatePhaseStatus()
{
    phaseWatch.update (getActiveSlots());
}

// Called by the editor's timer: cheap when nothing moved, so the costly renders only run
// after a change.
void OrrinthProcessor::refreshAnalysis()
{
    // The editor hears of it only when the check really ran again, so an idle timer causes no
    // repaints.
    if (phaseWatch.refresh (getActiveSlots()))
        sendChangeMessage();
}

// The plug-in entry the framework's wrappers call: the VST3 and LV2 offer the slots' own
// outputs beside the main one, the Standalone when its option asks for them.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    const auto wrapper = juce::PluginHostType::getPluginLoadedAs();
    const bool offered = wrapper == juce::AudioProcessor::wrapperType_VST3 || wrapper == juce::AudioProcessor::wrapperType_LV2
                         || (wrapper == juce::AudioProcessor::wrapperType_Standalone && slotBusesOfferedInTheStandalone());
    auto* instance = new OrrinthProcessor (offered ? OrrinthProcessor::SlotBuses::offered : OrrinthProcessor::SlotBuses::none);
    instance->startNewRecipe();
    return instance;
}
