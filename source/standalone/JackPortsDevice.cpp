/*
 * Plays the Standalone's audio through its own JACK client, calling libjack through function
 * pointers looked up at run time. Type scans the server for clients that take audio and creates a
 * Device for the chosen one; the Device registers its ports, activates its client and connects the
 * main pair. From then on JACK's thread runs process() each cycle, handing the port buffers to the
 * callback set by start(), or writing silence. While the client is active the threads coordinate
 * through the atomics callback, inCycle and patched; the port arrays change only before activation
 * and after deactivation.
 */
#include "standalone/JackPortsDevice.h"

#include "params/SlotTable.h"

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <dlfcn.h>

namespace jackports
{
namespace
{
// The few libjack functions the device uses, found once.
struct Jack
{
    Jack()
    {
        // Without the library every pointer stays null and usable() is false. The early return
        // matters: with glibc a null handle makes dlsym search the default scope instead of
        // failing.
        lib = dlopen ("libjack.so.0", RTLD_LAZY);
        if (lib == nullptr)
            return;
        open = find<jack_client_t* (const char*, jack_options_t, jack_status_t*, ...)> ("jack_client_open");
        close = find<int (jack_client_t*)> ("jack_client_close");
        registerPort = find<jack_port_t* (jack_client_t*, const char*, const char*, unsigned long, unsigned long)> ("jack_port_register");
        setProcess = find<int (jack_client_t*, JackProcessCallback, void*)> ("jack_set_process_callback");
        activate = find<int (jack_client_t*)> ("jack_activate");
        deactivate = find<int (jack_client_t*)> ("jack_deactivate");
        buffer = find<void* (jack_port_t*, jack_nframes_t)> ("jack_port_get_buffer");
        rate = find<jack_nframes_t (jack_client_t*)> ("jack_get_sample_rate");
        size = find<jack_nframes_t (jack_client_t*)> ("jack_get_buffer_size");
        getPorts = find<const char** (jack_client_t*, const char*, const char*, unsigned long)> ("jack_get_ports");
        connect = find<int (jack_client_t*, const char*, const char*)> ("jack_connect");
        portName = find<const char* (const jack_port_t*)> ("jack_port_name");
        release = find<void (void*)> ("jack_free");
        setConnect = find<int (jack_client_t*, JackPortConnectCallback, void*)> ("jack_set_port_connect_callback");
        portById = find<jack_port_t* (jack_client_t*, jack_port_id_t)> ("jack_port_by_id");
    }

    ~Jack()
    {
        if (lib != nullptr)
            dlclose (lib);
    }

    // open() and scanForDevices() ask this before their first call, so the code after a successful
    // open uses the pointers untested. A function added to the struct belongs in this test too.
    bool usable() const
    {
        return open != nullptr && close != nullptr && registerPort != nullptr && setProcess != nullptr && activate != nullptr
               && deactivate != nullptr && buffer != nullptr && rate != nullptr && size != nullptr && getPorts != nullptr
               && connect != nullptr && portName != nullptr && release != nullptr && setConnect != nullptr && portById != nullptr;
    }

    // The input ports of a client, in the server's order.
    juce::StringArray inputsOf (jack_client_t* client, const juce::String& owner) const
    {
        // An empty owner takes every client's ports. JACK names a port "client:port", so
        // "system:playback_1" belongs to "system". The names are copied before the server's list
        // is freed; the list is null when nothing matches.
        juce::StringArray names;
        if (const char** ports = getPorts (client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput))
        {
            for (auto** p = ports; *p != nullptr; ++p)
                if (owner.isEmpty() || juce::String (*p).upToFirstOccurrenceOf (":", false, false) == owner)
                    names.add (*p);
            release (ports);
        }
        return names;
    }

    template <typename Fn>
    Fn* find (const char* name) const
    {
        return reinterpret_cast<Fn*> (dlsym (lib, name));
    }

    void* lib = nullptr;
    jack_client_t* (*open) (const char*, jack_options_t, jack_status_t*, ...) = nullptr;
    int (*close) (jack_client_t*) = nullptr;
    jack_port_t* (*registerPort) (jack_client_t*, const char*, const char*, unsigned long, unsigned long) = nullptr;
    int (*setProcess) (jack_client_t*, JackProcessCallback, void*) = nullptr;
    int (*activate) (jack_client_t*) = nullptr;
    int (*deactivate) (jack_client_t*) = nullptr;
    void* (*buffer) (jack_port_t*, jack_nframes_t) = nullptr;
    jack_nframes_t (*rate) (jack_client_t*) = nullptr;
    jack_nframes_t (*size) (jack_client_t*) = nullptr;
    const char** (*getPorts) (jack_client_t*, const char*, const char*, unsigned long) = nullptr;
    int (*connect) (jack_client_t*, const char*, const char*) = nullptr;
    const char* (*portName) (const jack_port_t*) = nullptr;
    void (*release) (void*) = nullptr;
    int (*setConnect) (jack_client_t*, JackPortConnectCallback, void*) = nullptr;
    jack_port_t* (*portById) (jack_client_t*, jack_port_id_t) = nullptr;
};

// Loaded at the first call and kept until the process exits. open() makes such a call on the
// message thread before activation, so process() never has to load the library in JACK's thread.
const Jack& jack()
{
    static const Jack loaded;
    return loaded;
}

// The order here is the channel order: open() registers the ports in it and process() fills its
// buffers by the same index. Slot k, counted from 0, has channels 2 + 2k and 3 + 2k, so the third
// slot has 6 and 7.
juce::StringArray outputNames (Ports ports)
{
    juce::StringArray names { "out_1", "out_2" };
    if (ports.layerOutputs)
        names.addArray (layerPortNames());
    return names;
}

juce::StringArray inputNames (Ports ports)
{
    return ports.triggerInputs ? triggerPortNames() : juce::StringArray();
}

class Device : public juce::AudioIODevice
{
public:
    Device (const juce::String& target, Ports p)
        : juce::AudioIODevice (target, jackports::typeName (p)), outputs (outputNames (p)), inputs (inputNames (p))
    {
    }
    ~Device() override { close(); }

    juce::StringArray getOutputChannelNames() override { return outputs; }
    juce::StringArray getInputChannelNames() override { return inputs; }
    // The server sets the rate and block size, so each list holds the one value in force. 48000
    // and 1024 only answer while no client is open.
    juce::Array<double> getAvailableSampleRates() override { return { client != nullptr ? (double) jack().rate (client) : 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { getDefaultBufferSize() }; }
    int getDefaultBufferSize() override { return client != nullptr ? (int) jack().size (client) : 1024; }

    // The channels, rate and size asked for are ignored: all ports are registered and the server's
    // values hold. Returns an empty string on success; after a failure no client stays open.
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override
    {
        close();
        const auto& j = jack();
        jack_status_t status {};
        client = j.usable() ? j.open (JucePlugin_Name, JackNoStartServer, &status) : nullptr;
        if (client == nullptr)
            return lastError = "no JACK server is running";
        // A port that fails to register is not added, which the size comparison below detects;
        // going on with a gap would shift later ports to the wrong channels.
        for (const auto& portName : outputs)
            if (auto* port = j.registerPort (client, portName.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0))
                outPorts.add (port);
        for (const auto& portName : inputs)
            if (auto* port = j.registerPort (client, portName.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0))
                inPorts.add (port);
        if (outPorts.size() != outputs.size() || inPorts.size() != inputs.size())
        {
            close();
            return lastError = "could not register the JACK ports";
        }
        // Counts left from an earlier open would mark a fresh port as patched. They are zeroed,
        // and both callbacks set, before activation lets JACK call them.
        for (auto& count : patched)
            count.store (0);
        j.setProcess (client, &Device::process, this);
        j.setConnect (client, &Device::connectionChanged, this);
        if (j.activate (client) != 0)
        {
            close();
            return lastError = "could not start the JACK client";
        }
        // The main pair goes to the chosen client's first two inputs; every other port stays free.
        const auto targets = j.inputsOf (client, getName());
        // Connecting needs an active client, hence after activate(). A target with one input gets
        // out_1 only; one that has gone since the scan gets nothing, and the open still succeeds.
        for (int c = 0; c < 2 && c < targets.size(); ++c)
            j.connect (client, j.portName (outPorts[c]), targets[c].toRawUTF8());
        lastError.clear();
        return {};
    }

    // May be called with nothing open, as open() and the destructor do. The order counts:
    // deactivation ends the process cycles before the port arrays are emptied, since process()
    // reads them without a lock.
    void close() override
    {
        stop();
        if (client != nullptr)
        {
            jack().deactivate (client);
            jack().close (client);
            client = nullptr;
        }
        outPorts.clear();
        inPorts.clear();
    }

    bool isOpen() override { return client != nullptr; }

    // The new callback is prepared before it is published, so no cycle reaches it ahead of
    // audioDeviceAboutToStart(). A null argument or a closed device leaves a running callback in
    // place.
    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        if (client == nullptr || newCallback == nullptr)
            return;
        stop();
        newCallback->audioDeviceAboutToStart (this);
        callback.store (newCallback);
    }

    // Waits out a cycle still inside the old callback before telling it it has stopped.
    void stop() override
    {
        // A cycle that reads the pointer after the exchange finds null; one that took the old
        // pointer had already raised inCycle, so the loop sees it. Called from inside the audio
        // callback this would wait forever, as the flag falls only after the callback returns.
        auto* old = callback.exchange (nullptr);
        while (inCycle.load())
            juce::Thread::sleep (1);
        if (old != nullptr)
            old->audioDeviceStopped();
    }

    bool isPlaying() override { return callback.load() != nullptr; }
    juce::String getLastError() override { return lastError; }
    int getCurrentBufferSizeSamples() override { return getDefaultBufferSize(); }
    double getCurrentSampleRate() override { return getAvailableSampleRates()[0]; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return all (outputs.size()); }
    juce::BigInteger getActiveInputChannels() const override { return all (inputs.size()); }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    static juce::BigInteger all (int count)
    {
        juce::BigInteger bits;
        bits.setRange (0, count, true);
        return bits;
    }

    // JACK's thread: the callback fills every port, or silence without one. No lock: a stop
    // waits for `inCycle` to fall instead. With one trigger port patched and the other not, both
    // channels read the patched one, so a mono source is heard at its own level on both.
    static int process (jack_nframes_t frames, void* arg)
    {
        auto& self = *static_cast<Device*> (arg);
        // Fixed arrays on the stack keep allocation out of the real-time thread.
        std::array<float*, 2 + 2 * numSlots> outs {};
        const auto outCount = std::min ((int) outs.size(), self.outPorts.size());
        for (int c = 0; c < outCount; ++c)
            outs[(size_t) c] = static_cast<float*> (jack().buffer (self.outPorts.getUnchecked (c), frames));
        std::array<const float*, 2> ins {};
        const auto inCount = std::min ((int) ins.size(), self.inPorts.size());
        for (int c = 0; c < inCount; ++c)
            ins[(size_t) c] = static_cast<const float*> (jack().buffer (self.inPorts.getUnchecked (c), frames));
        if (inCount == 2)
        {
            // With counts 0 and 1 both pointers become ins[1]; with 2 and 1, or 0 and 0, each
            // channel keeps its own. Only pointers change, no samples are copied.
            const bool first = self.patched[0].load (std::memory_order_relaxed) > 0;
            const bool second = self.patched[1].load (std::memory_order_relaxed) > 0;
            if (first != second)
                ins[0] = ins[1] = ins[first ? 0 : 1];
        }
        // Raised before callback is read: in the other order stop() could see the flag down while
        // this cycle already holds the old pointer.
        self.inCycle.store (true);
        // Without a callback the buffers must still be written, as they may hold old samples.
        if (auto* cb = self.callback.load())
            cb->audioDeviceIOCallbackWithContext (ins.data(), inCount, outs.data(), outCount, (int) frames, {});
        else
            for (int c = 0; c < outCount; ++c)
                juce::FloatVectorOperations::clear (outs[(size_t) c], (int) frames);
        self.inCycle.store (false);
        return 0;
    }

    // JACK's notification thread: counts the connections of each trigger port (each port is new
    // at the open, without any).
    static void connectionChanged (jack_port_id_t a, jack_port_id_t b, int connected, void* arg)
    {
        // Connections between other clients' ports match nothing here. It is a count and not a
        // flag because one port can take several sources: with two patched, removing one leaves 1
        // and the port still counts as patched.
        auto& self = *static_cast<Device*> (arg);
        for (const auto id : { a, b })
        {
            const auto* port = jack().portById (self.client, id);
            for (int c = 0; c < self.inPorts.size() && c < (int) self.patched.size(); ++c)
                if (port != nullptr && port == self.inPorts.getUnchecked (c))
                    self.patched[(size_t) c].fetch_add (connected != 0 ? 1 : -1);
        }
    }

    const juce::StringArray outputs, inputs;
    jack_client_t* client = nullptr;
    juce::Array<jack_port_t*> outPorts, inPorts;
    std::array<std::atomic<int>, 2> patched {};
    std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };
    std::atomic<bool> inCycle { false };
    juce::String lastError;
};

// The devices are the JACK clients that take audio (the one the main pair goes to), found with
// a short-lived client of their own.
class Type : public juce::AudioIODeviceType
{
public:
    explicit Type (Ports p) : juce::AudioIODeviceType (jackports::typeName (p)), ports (p) {}

    void scanForDevices() override
    {
        targets.clear();
        const auto& j = jack();
        jack_status_t status {};
        auto* client = j.usable() ? j.open ("OrrinthScan", JackNoStartServer, &status) : nullptr;
        if (client == nullptr)
            return;
        // "system:playback_1" and "system:playback_2" list "system" once. Names beginning with the
        // plugin's own are left out, so an instance's trigger inputs are not offered as a
        // destination.
        for (const auto& port : j.inputsOf (client, {}))
        {
            const auto owner = port.upToFirstOccurrenceOf (":", false, false);
            if (! owner.startsWith (JucePlugin_Name))
                targets.addIfNotAlreadyThere (owner);
        }
        j.close (client);
        // The hardware first, as the framework's JACK device offers it.
        if (targets.contains ("system"))
            targets.move (targets.indexOf ("system"), 0);
    }

    // Only outputs are listed: the trigger ports come with the output device, according to the
    // type's Ports, so there is no input device to choose.
    juce::StringArray getDeviceNames (bool wantInputNames) const override { return wantInputNames ? juce::StringArray() : targets; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override
    {
        return device != nullptr ? targets.indexOf (device->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        return targets.contains (outputName) ? new Device (outputName, ports) : nullptr;
    }

private:
    const Ports ports;
    juce::StringArray targets;
};
} // namespace

juce::String typeName (Ports ports)
{
    if (ports.layerOutputs && ports.triggerInputs)
        return "JACK with layer outputs and trigger inputs";
    return ports.triggerInputs ? "JACK with trigger inputs" : "JACK with layer outputs";
}

// Compares with what typeName() returns for each pair of flags, so a reworded name is recognised
// without a change here.
bool isOwnType (const juce::String& name)
{
    for (const auto layers : { false, true })
        for (const auto trigger : { false, true })
            if (name == typeName ({ layers, trigger }))
                return true;
    return false;
}

std::unique_ptr<juce::AudioIODeviceType> createType (Ports ports)
{
    return std::make_unique<Type> (ports);
}

// Left before right within each slot. outputNames() appends this list to the main pair, so index i
// here is output channel i + 2.
juce::StringArray layerPortNames()
{
    juce::StringArray names;
    for (const auto& slot : slotSpecs)
        for (const auto* side : { "_L", "_R" })
            names.add (juce::String (slot.name) + side);
    return names;
}

juce::StringArray triggerPortNames()
{
    return { "trigger_in_1", "trigger_in_2" };
}
} // namespace jackports
