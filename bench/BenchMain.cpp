#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The processor's parameter tree needs a message manager, so benchmarks run inside one.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
