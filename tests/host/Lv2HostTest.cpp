// Finds and instantiates the built LV2 bundle through Debian's lilv, as an LV2 host does.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <lilv/lilv.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <map>
#include <string>

namespace
{
// Gives each URI a number through the C callback LV2 asks for: the handle carries the object and
// the static function casts it back. The plugin is handed this pointer in the map feature, so the
// object has to outlive the instance.
struct UridMap
{
    std::map<std::string, LV2_URID> ids;
    std::map<LV2_URID, std::string> uris;

    static LV2_URID map (LV2_URID_Map_Handle h, const char* uri)
    {
        auto& self = *static_cast<UridMap*> (h);
        // The size is read before the insertion, so ids start at 1 and leave 0, which LV2 reserves
        // for no id. A URI seen before keeps its id: Int below gets 1, Float 2, and asking for Int
        // again gives 1.
        auto [it, added] = self.ids.emplace (uri, (LV2_URID) self.ids.size() + 1);
        if (added)
            self.uris[it->second] = uri;
        return it->second;
    }
};
} // namespace

TEST (HostRoad, Lv2BundleIsFoundAndInstantiatedByLilv)
{
    LilvWorld* world = lilv_world_new();
    const auto bundleUri = "file://" + bundleUnderTest ("ORRINTH_TEST_LV2_BUNDLE", ORRINTH_LV2_BUNDLE) + "/";
    LilvNode* bundle = lilv_new_uri (world, bundleUri.toRawUTF8());
    lilv_world_load_bundle (world, bundle);

    LilvNode* uri = lilv_new_uri (world, ORRINTH_LV2_URI);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    ASSERT_NE (plugin, nullptr) << ORRINTH_LV2_URI;

    LilvNode* name = lilv_plugin_get_name (plugin);
    EXPECT_STREQ (lilv_node_as_string (name), "Orrinth");
    lilv_node_free (name);
    // The maker's address as a mail URL (a bare address would resolve to a file in the bundle).
    LilvNode* email = lilv_plugin_get_author_email (plugin);
    ASSERT_NE (email, nullptr);
    EXPECT_STREQ (lilv_node_as_uri (email), "mailto:support@harrowmill.audio");
    lilv_node_free (email);

    UridMap urids;
    LV2_URID_Map mapFeature { &urids, &UridMap::map };
    const int32_t blockLength = 512;
    const float rate = 48000.0f;
    const LV2_URID intType = UridMap::map (&urids, "http://lv2plug.in/ns/ext/atom#Int");
    const LV2_URID floatType = UridMap::map (&urids, "http://lv2plug.in/ns/ext/atom#Float");
    const LV2_Options_Option options[] {
        { LV2_OPTIONS_INSTANCE, 0, UridMap::map (&urids, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, UridMap::map (&urids, LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, UridMap::map (&urids, "http://lv2plug.in/ns/ext/parameters#sampleRate"), sizeof (float), floatType, &rate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapF { LV2_URID__map, &mapFeature };
    const LV2_Feature optionsF { LV2_OPTIONS__options, (void*) options };
    const LV2_Feature boundedF { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] { &mapF, &optionsF, &boundedF, nullptr };

    LilvInstance* instance = lilv_plugin_instantiate (plugin, rate, features);
    ASSERT_NE (instance, nullptr);

    // Connect every port to a buffer big enough for audio, controls or an empty atom sequence,
    // but for the optional outputs.
    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<std::vector<float>> buffers (numPorts, std::vector<float> (4096, 0.0f));
    LilvNode* audioClass = lilv_new_uri (world, LILV_URI_AUDIO_PORT);
    LilvNode* atomClass = lilv_new_uri (world, "http://lv2plug.in/ns/ext/atom#AtomPort");
    LilvNode* inputClass = lilv_new_uri (world, LILV_URI_INPUT_PORT);
    LilvNode* optional = lilv_new_uri (world, "http://lv2plug.in/ns/lv2core#connectionOptional");
    int audioOutputs = 0, optionalOutputs = 0, audioInputs = 0;
    for (uint32_t i = 0; i < numPorts; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
        auto* data = buffers[i].data();
        if (lilv_port_is_a (plugin, port, atomClass))
        {
            // An empty sequence (inputs) or room for one (outputs): size, type, then the body header.
            auto* words = reinterpret_cast<uint32_t*> (data);
            const bool input = lilv_port_is_a (plugin, port, inputClass);
            words[0] = input ? 8u : 4096u * 4u - 8u;
            words[1] = UridMap::map (&urids, input ? "http://lv2plug.in/ns/ext/atom#Sequence"
                                                   : "http://lv2plug.in/ns/ext/atom#Chunk");
        }
        else if (lilv_port_is_a (plugin, port, audioClass))
        {
            if (lilv_port_is_a (plugin, port, inputClass))
                ++audioInputs;
            else
            {
                ++audioOutputs;
                // The slots' own outputs stay unconnected, as a host that wants only the main mix leaves them.
                if (lilv_port_has_property (plugin, port, optional))
                {
                    ++optionalOutputs;
                    data = nullptr;
                }
            }
        }
        lilv_instance_connect_port (instance, i, data);
    }
    // The main pair, then a pair per slot that a host may leave unconnected; the trigger's input.
    EXPECT_EQ (audioOutputs, 22);
    EXPECT_EQ (optionalOutputs, 20);
    EXPECT_EQ (audioInputs, 2) << "the trigger's input";

    lilv_instance_activate (instance);
    lilv_instance_run (instance, (uint32_t) blockLength);
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);

    for (auto* n : { audioClass, atomClass, inputClass, optional, uri, bundle })
        lilv_node_free (n);
    lilv_world_free (world);
}
