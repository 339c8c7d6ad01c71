/*
 * Keeps a table of sheet factories, built on first use and searched by name; each factory call
 * makes a new component and ignores the processor.
 */
#include "editor/specimens/SpecimenCatalogue.h"

#include "editor/specimens/ThemeSheet.h"
#include "editor/specimens/WidgetSheet.h"

const std::vector<Specimen>& specimenCatalogue()
{
    static const std::vector<Specimen> catalogue {
        { "theme", "palette, fonts, wobbly paths, panel frame, drips and ripple", 960, 760,
          [] (OrrinthProcessor&) { return std::make_unique<ThemeSheet>(); } },
        { "widgets", "buttons, toggles, knobs, combo box, labels, tooltip, scroll bars, resizer", 760, 440,
          [] (OrrinthProcessor&) { return std::make_unique<WidgetSheet>(); } },
    };
    return catalogue;
}

// Names must match exactly; the result points into the static table and is not to be deleted.
const Specimen* findSpecimen (const juce::String& name)
{
    for (const auto& s : specimenCatalogue())
        if (name == s.name)
            return &s;
    return nullptr;
}
