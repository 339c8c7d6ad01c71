#include "plugin/PluginProcessor.h"

#include "analysis/OnsetDetection.h"
#include "engine/StackFingerprint.h"
#include "persistence/LearnedKick.h"
#include "trigger/LowEndFit.h"
#include "trigger/KickTemplateText.h"

void OrrinthProcessor::prepareTrigger (double sampleRate, int samplesPerBlock)
{
    triggerIn.prepare (sampleRate, samplesPerBlock);
    triggerMidi.ensureSize (16384);
    triggerWasOn = false;
    updateTriggerLead(); // prepareToPlay reports the latency after this
    triggerLatency.startTimerHz (5);
}

void OrrinthProcessor::stopTrigger()
{
    triggerLatency.stopTimer();
}

void OrrinthProcessor::watchTrigger()
{
    reportLatency (engineKind (live));
    if (KickTemplate learned; triggerIn.takeLearned (learned))
    {
        const Action step (*this, "LEARN");
        offeredKick = kicktemplatetext::write (learned); // takeLearned offered it to the trigger
        persistence::setLearnedKickIn (parameters.state, learned);
        updateTriggerLead();
    }
    // An offset or a trim moves where the stack's hit begins as much as a new sample does.
    if (stackFingerprint (renderer, getActiveSlots()) != triggerStack
        || (live.get (GlobalKey::triggerAlign) >= 0.5f) != triggerAligned)
        updateTriggerLead();
}

void OrrinthProcessor::offerLearnedKick()
{
    const auto line = parameters.state.getProperty (persistence::learnedKickProperty).toString();
    if (line == offeredKick)
        return;
    offeredKick = line;
    triggerIn.offerTemplate (persistence::learnedKickOf (parameters.state));
    updateTriggerLead();
}

// The layers as they would sound together, at 44.1 kHz: where their hit begins and, with ALIGN,
// how their low end lines up with the learned kick's.
void OrrinthProcessor::updateTriggerLead()
{
    triggerStack = stackFingerprint (renderer, getActiveSlots());
    triggerAligned = live.get (GlobalKey::triggerAlign) >= 0.5f;
    constexpr int length = 8820;
    std::vector<float> sum (length, 0.0f), one;
    for (int slot = 0; slot < getActiveSlots(); ++slot)
    {
        renderer.renderSlotMonoInto (one, slot, length, LayerRenderer::ownOffset, LayerRenderer::ownPolarity);
        for (size_t i = 0; i < one.size() && i < sum.size(); ++i)
            sum[i] += one[i];
    }
    float* channels[] = { sum.data() };
    const juce::AudioBuffer<float> stack (channels, 1, length);
    const auto onset = detectOnset (stack);
    const auto lead = (int) std::lround (onset * getSampleRate() / 44100.0);
    triggerIn.setStackLead (lead);

    const auto& kick = triggerIn.keptTemplate();
    if (! triggerAligned || kick.length <= 0 || kick.sampleRate != getSampleRate())
    {
        triggerIn.setAlignment (0, false);
        return;
    }
    // Within 1 ms either way, earlier only as far as the latency leaves room beside the lead.
    const auto most = (int) std::lround (0.001 * kick.sampleRate);
    const std::vector<float> fromOnset (sum.begin() + std::clamp (onset, 0, length), sum.end());
    const auto fit = lowendfit::fitToKick (kick, fromOnset, 44100.0, -std::clamp (triggerIn.earliestRoom() - lead, 0, most), most);
    triggerIn.setAlignment (fit.shift, fit.inverted);
}

// The output lags the notes by the engine's look-ahead (the clean engine's limiter) and, while
// TRIGGER is on, a hit lags its recorded onset by the trigger's: the host is told their sum.
void OrrinthProcessor::reportLatency (EngineKind kind)
{
    const auto latency = Engine::latencyOf (kind) + (live.get (GlobalKey::trigger) >= 0.5f ? triggerIn.latencySamples() : 0);
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

bool OrrinthProcessor::triggerHeard() const noexcept
{
    return triggerWasOn || live.get (GlobalKey::trigger) >= 0.5f;
}

const juce::MidiBuffer& OrrinthProcessor::listenToTrigger (juce::AudioBuffer<float>& buffer)
{
    const auto on = live.get (GlobalKey::trigger) >= 0.5f;
    const auto n = buffer.getNumSamples();
    triggerMidi.clear(); // the hits alone: the engine plays them beside the host's notes

    auto input = getBusBuffer (buffer, true, 0);
    if (on && input.getNumChannels() > 0)
    {
        TriggerSettings s;
        s.thresholdDb = live.get (GlobalKey::triggerThreshold);
        s.sensitivity = live.get (GlobalKey::triggerSensitivity);
        s.retriggerMs = live.get (GlobalKey::triggerRetrigger);
        s.bandHz = live.get (GlobalKey::triggerBand);
        s.dynamics = live.get (GlobalKey::triggerDynamics);
        s.minVelocity = live.get (GlobalKey::triggerMinVelocity);
        const auto root = juce::jlimit (0, 127, (int) std::lround (live.get (GlobalKey::root)));
        triggerIn.listen (input.getArrayOfReadPointers(), input.getNumChannels(), n, s, root, triggerMidi);
        player.setTriggeredHitsInverted (triggerIn.invertsHits());
    }
    else if (! on)
        triggerIn.stop (triggerMidi);
    triggerWasOn = on;
    return triggerMidi;
}

void OrrinthProcessor::mixTriggerInput (juce::AudioBuffer<float>& mainMix) noexcept
{
    if (triggerWasOn)
        triggerIn.mixDelayedInput (mainMix, mainMix.getNumSamples(), live.get (GlobalKey::triggerMix), player.latencySamples());
}
