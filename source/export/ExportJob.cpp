/*
 * Runs the given work on its own thread, storing the result before raising `finished`.
 */
#include "export/ExportJob.h"

ExportJob::ExportJob (Work w) : juce::Thread ("Orrinth export"), work (std::move (w))
{
    startThread();
}

ExportJob::~ExportJob()
{
    cancel();
    stopThread (-1);
}

void ExportJob::run()
{
    outcome = work (progress);
    finished = true;
}
