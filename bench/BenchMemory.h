#pragma once

#include <fstream>
#include <string>

// The process's peak resident memory, from the kernel's own count: reset at the start of a
// measurement, read at its end. The samples the exports render lie in buffers the framework
// takes from malloc, so the kernel's count sees them where an operator new would not.
namespace benchmemory
{
// The "VmHWM" (peak) or "VmRSS" (now) line of /proc/self/status, in megabytes.
inline double statusMegabytes (const std::string& field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind (field + ":", 0) == 0)
            return std::stod (line.substr (field.size() + 1)) / 1000.0; // kB
    return 0.0;
}

// Starts a measurement: the kernel's peak is set back to the memory held now.
inline double startPeak()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
    return statusMegabytes ("VmRSS");
}

// How far the resident memory rose above `start` since startPeak.
inline double peakSince (double start)
{
    return statusMegabytes ("VmHWM") - start;
}
} // namespace benchmemory
