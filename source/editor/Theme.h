#pragma once

// Everything the editor draws with: colours, fonts, hand-drawn path builders and painters, and
// the slots' own names and colours from the processor's slot table.
#include "editor/ThemeFonts.h"
#include "editor/ThemePainters.h"
#include "editor/ThemePalette.h"
#include "editor/ThemeWidgets.h"
#include "editor/ValueNoise.h"
#include "editor/WobblyPaths.h"
#include "params/SlotTable.h"
