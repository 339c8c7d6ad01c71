/*
 * Sets up the processor and answers the host's basic questions about it. The constructor builds
 * the parameter tree, registers the audio formats and caches a pointer to each live value, which
 * the audio thread then reads without a string lookup. The slot count is kept as a property of the
 * tree's state, with an atomic copy that rendering reads.
 */
#include "processor/PluginProcessor.h"
#include "analysis/Mpg123AudioFormat.h"
#include "editor/OrrinthEditor.h"

OrrinthProcessor::OrrinthProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMS", createLayout())
{
    formatManager.registerBasicFormats();
    // MP3 through libmpg123 for exact lengths and gapless starts (see Mpg123AudioFormat.h).
    formatManager.registerFormat (new Mpg123AudioFormat(), false);

    // The atomics belong to the parameter tree. param() dereferences these pointers unchecked, so
    // every SlotKey needs a parameter from createLayout for all ten slots.
    for (int key = 0; key < numSlotKeys; ++key)
        for (int slot = 0; slot < numSlots; ++slot)
        {
            liveValues[(size_t) key][(size_t) slot] = parameters.getRawParameterValue (slotParamId ((SlotKey) key, slot));
            jassert (liveValues[(size_t) key][(size_t) slot] != nullptr);
        }
    liveMaster = parameters.getRawParameterValue (masterId);
    livePunch = parameters.getRawParameterValue (punchId);

    activeSlots.store (getActiveSlots());
}

OrrinthProcessor::~OrrinthProcessor() = default;

const juce::String OrrinthProcessor::getName() const { return "Orrinth"; }

void OrrinthProcessor::prepareToPlay (double sampleRate, int)
{
    hostSampleRate = sampleRate;
}

void OrrinthProcessor::releaseResources() {}

double OrrinthProcessor::getTailLengthSeconds() const { return 4.0; }
bool OrrinthProcessor::acceptsMidi() const { return true; }
bool OrrinthProcessor::producesMidi() const { return false; }
bool OrrinthProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* OrrinthProcessor::createEditor()
{
    return new OrrinthEditor (*this);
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
    // Rendering writes channel 0 unconditionally and channel 1 only if present, so a disabled
    // output is refused.
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

int OrrinthProcessor::limitActiveSlots (int n)
{
    return juce::jlimit (minActiveSlots, numSlots, n);
}

int OrrinthProcessor::getActiveSlots() const
{
    // The property may be absent, which reads as 3, or out of range, which is clamped: 12 becomes
    // 10.
    const auto v = parameters.state.getProperty ("activeSlots", minActiveSlots);
    return limitActiveSlots ((int) v);
}

void OrrinthProcessor::setActiveSlots (int n)
{
    n = limitActiveSlots (n);
    // The tree is written first because getActiveSlots reads it. updatePhaseStatus does not
    // broadcast, so the change message is sent separately.
    parameters.state.setProperty ("activeSlots", n, nullptr);
    activeSlots.store (n);
    updatePhaseStatus();
    sendChangeMessage();
}

// The plug-in entry the framework's wrappers call.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrrinthProcessor();
}
