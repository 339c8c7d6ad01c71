#pragma once

// Everything the editor draws with: colours, fonts, hand-drawn path builders and painters, and
// the slots' own names and colours from the processor's slot table.
#include "editor/theme/ThemeFonts.h"
#include "editor/theme/ThemePainters.h"
#include "editor/theme/ThemePalette.h"
#include "editor/theme/ThemeWidgets.h"
#include "editor/theme/ValueNoise.h"
#include "editor/theme/WobblyPaths.h"
#include "params/SlotTable.h"
