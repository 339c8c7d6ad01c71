#include "CliApp.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <optional>

namespace
{
// What a command that paints nothing needs: a message manager, because the processor's
// parameter tree uses timers. No windowing is set up.
struct MessageManagerScope
{
    MessageManagerScope() { juce::MessageManager::getInstance(); }
    ~MessageManagerScope()
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    std::optional<juce::ScopedJuceInitialiser_GUI> gui;
    std::optional<MessageManagerScope> messages;
    if (cli::paints (args[0]))
        gui.emplace();
    else
        messages.emplace();

    return cli::run (args, std::cout, std::cerr);
}
