#pragma once

#include "export/ExportOptions.h"

// The export options the producer last chose, kept per user in ~/.config/Orrinth/Export.settings
// and shared by every instance, so the next cook, in this session or the next, leaves the
// instrument the same way. Read and written whole at each use: another instance may have
// changed them since. Message thread.
namespace exportsettings
{
// The kept options, checked (broken or missing values fall back to the defaults).
ExportOptions recall();
void remember (const ExportOptions&);
// Where they are kept. Any thread.
juce::File file();
} // namespace exportsettings
