/*
 * Offers JACK clients as output devices and plays into the chosen one through a client with a main
 * stereo pair and a left and right port per layer. libjack is loaded at run time into one shared
 * function table; without it a scan finds nothing and opening fails with an error. A scan fills
 * the target list, a device is created by target name, and open registers the ports, activates the
 * client and wires the main pair. From then on JACK's thread runs process, which start and stop
 * steer through an atomic callback pointer.
 */
#include "standalone/JackLayerDevice.h"

#include "params/SlotTable.h"

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <dlfcn.h>

namespace jacklayers
{
namespace
{
// The few libjack functions the device uses, found once.
struct Jack
{
    Jack()
    {
        // Loaded by name at run time: where libjack is absent, all the pointers stay null and
        // usable() is false.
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
    }

    ~Jack()
    {
        if (lib != nullptr)
            dlclose (lib);
    }

    // One missing symbol refuses the whole library, so code that has checked this may call through
    // the pointers without testing them.
    bool usable() const
    {
        return open != nullptr && close != nullptr && registerPort != nullptr && setProcess != nullptr && activate != nullptr
               && deactivate != nullptr && buffer != nullptr && rate != nullptr && size != nullptr && getPorts != nullptr
               && connect != nullptr && portName != nullptr && release != nullptr;
    }

    // The input ports of a client, in the server's order.
    juce::StringArray inputsOf (jack_client_t* client, const juce::String& owner) const
    {
        juce::StringArray names;
        if (const char** ports = getPorts (client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput))
        {
            // The list ends with a null. Ports are named client:port, so system:playback_1 belongs
            // to the owner system; an empty owner takes the inputs of every client.
            for (auto** p = ports; *p != nullptr; ++p)
                if (owner.isEmpty() || juce::String (*p).upToFirstOccurrenceOf (":", false, false) == owner)
                    names.add (*p);
            release (ports);
        }
        return names;
    }

    // dlsym gives null for a name the library lacks. The signature is taken on trust from the
    // caller, so it must match libjack's own.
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
};

// Loaded on the first call; later calls, those from process among them, get the same table.
const Jack& jack()
{
    static const Jack loaded;
    return loaded;
}

// This order is the channel order: open registers the ports in it and process fills its buffers by
// the same index. The main pair is 0 and 1, the first layer 2 and 3.
juce::StringArray outputNames()
{
    juce::StringArray names { "out_1", "out_2" };
    names.addArray (layerPortNames());
    return names;
}

class Device : public juce::AudioIODevice
{
public:
    explicit Device (const juce::String& target) : juce::AudioIODevice (target, jacklayers::typeName) {}
    ~Device() override { close(); }

    juce::StringArray getOutputChannelNames() override { return outputNames(); }
    juce::StringArray getInputChannelNames() override { return {}; }
    // The server sets the rate and the block size, so one value is offered for each; 48000 and
    // 1024 are the answers while no client is open.
    juce::Array<double> getAvailableSampleRates() override { return { client != nullptr ? (double) jack().rate (client) : 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { getDefaultBufferSize() }; }
    int getDefaultBufferSize() override { return client != nullptr ? (int) jack().size (client) : 1024; }

    // The requested channels, rate and buffer size are ignored, since the server's settings hold.
    // An empty string means success.
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override
    {
        close();
        const auto& j = jack();
        jack_status_t status {};
        client = j.usable() ? j.open (JucePlugin_Name, JackNoStartServer, &status) : nullptr;
        if (client == nullptr)
            return lastError = "no JACK server is running";
        const auto names = outputNames();
        for (const auto& portName : names)
            if (auto* port = j.registerPort (client, portName.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0))
                ports.add (port);
        // All ports or none: a skipped one would shift the later ports to the wrong channels.
        if (ports.size() != names.size())
        {
            close();
            return lastError = "could not register the JACK output ports";
        }
        // JACK accepts a process callback only while the client is inactive, so this comes before
        // activate. Cycles may begin at once after that, and write silence until start sets a
        // callback.
        j.setProcess (client, &Device::process, this);
        if (j.activate (client) != 0)
        {
            close();
            return lastError = "could not start the JACK client";
        }
        // The main pair goes to the chosen client's first two inputs; the layers' ports stay free.
        const auto inputs = j.inputsOf (client, getName());
        // Connecting needs an active client. A target with one input gets out_1 alone; with none,
        // the open still succeeds unconnected.
        for (int c = 0; c < 2 && c < inputs.size(); ++c)
            j.connect (client, j.portName (ports[c]), inputs[c].toRawUTF8());
        lastError.clear();
        return {};
    }

    void close() override
    {
        // The callback is let go first, then the client is deactivated, so no cycle still reads
        // `ports` when they are cleared.
        stop();
        if (client != nullptr)
        {
            jack().deactivate (client);
            jack().close (client);
            client = nullptr;
        }
        ports.clear();
    }

    bool isOpen() override { return client != nullptr; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        if (client == nullptr || newCallback == nullptr)
            return;
        stop();
        // The callback prepares itself before the pointer is published, so no cycle reaches it
        // unprepared.
        newCallback->audioDeviceAboutToStart (this);
        callback.store (newCallback);
    }

    // Waits out a cycle still inside the old callback before telling it it has stopped.
    void stop() override
    {
        // Null goes in before the flag is read, while process raises the flag before it reads the
        // pointer. So either the cycle sees null, or the loop below sees the flag and waits. A
        // second stop gets null back and tells nobody.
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
    juce::BigInteger getActiveOutputChannels() const override
    {
        juce::BigInteger all;
        all.setRange (0, outputNames().size(), true);
        return all;
    }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    // JACK's thread: the callback fills every port, or silence without one. No lock: a stop
    // waits for `inCycle` to fall instead.
    static int process (jack_nframes_t frames, void* arg)
    {
        auto& self = *static_cast<Device*> (arg);
        // Room for the main pair and two ports per slot, 22 for ten slots, on the stack so that
        // the audio thread allocates nothing here.
        std::array<float*, 2 + 2 * numSlots> outs {};
        const auto count = std::min ((int) outs.size(), self.ports.size());
        for (int c = 0; c < count; ++c)
            outs[(size_t) c] = static_cast<float*> (jack().buffer (self.ports.getUnchecked (c), frames));
        self.inCycle.store (true);
        // Read once, so the whole cycle keeps to one callback even if stop clears the pointer
        // meanwhile.
        if (auto* cb = self.callback.load())
            cb->audioDeviceIOCallbackWithContext (nullptr, 0, outs.data(), count, (int) frames, {});
        else
            for (int c = 0; c < count; ++c)
                juce::FloatVectorOperations::clear (outs[(size_t) c], (int) frames);
        self.inCycle.store (false);
        return 0;
    }

    jack_client_t* client = nullptr;
    juce::Array<jack_port_t*> ports;
    std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };
    std::atomic<bool> inCycle { false };
    juce::String lastError;
};

// The devices are the JACK clients that take audio (the one the main pair goes to), found with
// a short-lived client of their own.
class Type : public juce::AudioIODeviceType
{
public:
    Type() : juce::AudioIODeviceType (jacklayers::typeName) {}

    void scanForDevices() override
    {
        targets.clear();
        const auto& j = jack();
        jack_status_t status {};
        auto* client = j.usable() ? j.open ("OrrinthScan", JackNoStartServer, &status) : nullptr;
        if (client == nullptr)
            return;
        for (const auto& port : j.inputsOf (client, {}))
        {
            const auto owner = port.upToFirstOccurrenceOf (":", false, false);
            // Clients whose names begin with the plugin's own are left out as targets; several
            // inputs of one client give a single entry.
            if (! owner.startsWith (JucePlugin_Name))
                targets.addIfNotAlreadyThere (owner);
        }
        j.close (client);
        // The hardware first, as the framework's JACK device offers it.
        if (targets.contains ("system"))
            targets.move (targets.indexOf ("system"), 0);
    }

    juce::StringArray getDeviceNames (bool wantInputNames) const override { return wantInputNames ? juce::StringArray() : targets; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override
    {
        return device != nullptr ? targets.indexOf (device->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        // A name that the last scan did not find makes no device.
        return targets.contains (outputName) ? new Device (outputName) : nullptr;
    }

private:
    juce::StringArray targets;
};
} // namespace

std::unique_ptr<juce::AudioIODeviceType> createType()
{
    return std::make_unique<Type>();
}

// Two names per slot in table order, left before right. Behind the main pair, the slot at index 3
// lands on channels 8 and 9.
juce::StringArray layerPortNames()
{
    juce::StringArray names;
    for (const auto& slot : slotSpecs)
        for (const auto* side : { "_L", "_R" })
            names.add (juce::String (slot.name) + side);
    return names;
}
} // namespace jacklayers
