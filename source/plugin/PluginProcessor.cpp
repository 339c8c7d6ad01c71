#include "plugin/PluginProcessor.h"

#include "params/EngineSetting.h"
#include "plugin/EditorFactory.h"

OrrinthProcessor::OrrinthProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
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
    cancelPendingUpdate();
    if (previewFolder != juce::File())
        previewFolder.deleteRecursively();
    parameters.state.removeListener (this);
    for (auto* p : getParameters())
        p->removeListener (this);
}

const juce::String OrrinthProcessor::getName() const { return "Orrinth"; }

void OrrinthProcessor::prepareToPlay (double sampleRate, int)
{
    player.prepare (sampleRate);
    setLatencySamples (player.latencySamples());
}

// Called before the parameter's live value moves, so the new value decides.
void OrrinthProcessor::parameterValueChanged (int index, float newValue)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;
    const auto* changed = dynamic_cast<const juce::AudioProcessorParameterWithID*> (getParameters()[index]);
    if (changed == nullptr || changed->paramID != globalIds[(size_t) GlobalKey::engine])
        return;
    const auto latency = Engine::latencyOf (newValue > 0.5f ? EngineKind::clean : EngineKind::designed);
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void OrrinthProcessor::startNewRecipe()
{
    for (const auto& v : newRecipeValues)
        if (auto* p = parameters.getParameter (globalIds[(size_t) v.key]))
            p->setValueNotifyingHost (p->convertTo0to1 (v.value));
    setLatencySamples (player.latencySamples());
    resetHistory();
    publishRecipe();
}

void OrrinthProcessor::releaseResources()
{
    presence.stopped();
}

void OrrinthProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Humanize draws by the place on the host's timeline while it plays, so a bounce repeats.
    juce::int64 timeline = -1;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition(); position.hasValue() && position->getIsPlaying())
            timeline = position->getTimeInSamples().orFallback (-1);
    player.setTimelinePosition (timeline);
    player.process (buffer, midi);
    preview.mixInto (buffer);
    meter.measure (buffer);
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
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

int OrrinthProcessor::getActiveSlots() const
{
    const auto v = parameters.state.getProperty ("activeSlots", minActiveSlots);
    return limitActiveSlots ((int) v);
}

void OrrinthProcessor::setActiveSlots (int n)
{
    takePendingRestore();
    n = limitActiveSlots (n);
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
        updatePhaseStatus();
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
    if (phaseWatch.refresh (getActiveSlots()))
        sendChangeMessage();
}

// The plug-in entry the framework's wrappers call.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* instance = new OrrinthProcessor();
    instance->startNewRecipe();
    return instance;
}
