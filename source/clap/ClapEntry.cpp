// The library's one exported symbol: the entry a CLAP host looks up, its factory and the
// instrument's descriptor.
#include "clap/ClapInstance.h"

#include <clap/entry.h>
#include <clap/plugin-factory.h>

#include <cstring>

namespace
{
const char* features[] { CLAP_PLUGIN_FEATURE_INSTRUMENT, CLAP_PLUGIN_FEATURE_DRUM, CLAP_PLUGIN_FEATURE_SAMPLER,
                         CLAP_PLUGIN_FEATURE_STEREO, nullptr };

// Each instance gets this object's address for its plugin table, so it must outlive them all;
// static storage sees to that.
const clap_plugin_descriptor_t descriptor {
    CLAP_VERSION_INIT,
    ORRINTH_CLAP_ID,
    "Orrinth",
    "Harrowmill",
    "https://harrowmill.audio",
    "",
    "https://harrowmill.audio",
    ORRINTH_CLAP_VERSION,
    "Kick-drum instrument: layered one-shots cooked into one kick",
    features,
};

const clap_plugin_factory_t factory {
    [] (const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [] (const clap_plugin_factory_t*, uint32_t index) { return index == 0 ? &descriptor : nullptr; },
    [] (const clap_plugin_factory_t*, const clap_host_t* host, const char* id) -> const clap_plugin_t*
    {
        // Refused requests get null before anything is allocated: the id must match by content and
        // the host's CLAP version must be compatible.
        if (host == nullptr || id == nullptr || std::strcmp (id, descriptor.id) != 0
            || ! clap_version_is_compatible (host->clap_version))
            return nullptr;
        // Ownership passes to the host here: the instance is deleted by its own table's destroy
        // call.
        return (new clapadapter::ClapInstance (descriptor, host))->plugin();
    },
};
} // namespace

// Nothing is set up or torn down per library; an instance does its own setup in init.
extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry {
    CLAP_VERSION_INIT,
    [] (const char*) { return true; },
    [] () {},
    [] (const char* id) -> const void* { return id != nullptr && std::strcmp (id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr; },
};
