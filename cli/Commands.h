#pragma once

#include <juce_core/juce_core.h>

#include <iosfwd>

namespace cli
{
// Each command takes its arguments (after the command name) and returns the exit code;
// bad arguments and failures are thrown as CliError.
int runParams (juce::StringArray& args, std::ostream& out);
int runRender (juce::StringArray& args, std::ostream& out);
int runLayer (juce::StringArray& args, std::ostream& out);
int runScreenshot (juce::StringArray& args, std::ostream& out);
int runAnalyze (juce::StringArray& args, std::ostream& out);
int runTool (juce::StringArray& args, std::ostream& out);
int runAudition (juce::StringArray& args, std::ostream& out);
int runFit (juce::StringArray& args, std::ostream& out);
// The cook writes a multisample's progress on `err`.
int runCook (juce::StringArray& args, std::ostream& out, std::ostream& err);
int runFormula (juce::StringArray& args, std::ostream& out);
// `formula measure FOLDER [--real FOLDER]`: the formulas cooked and measured, against real kicks.
int measureFormulas (juce::StringArray& args, std::ostream& out);
int runState (juce::StringArray& args, std::ostream& out);
int runDemoLayers (juce::StringArray& args, std::ostream& out);
int runGenerate (juce::StringArray& args, std::ostream& out);
int runTrigger (juce::StringArray& args, std::ostream& out);

// Throws for the first argument no option of the command took.
void rejectLeftovers (const juce::StringArray& args, const juce::String& command);
} // namespace cli
