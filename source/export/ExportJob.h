#pragma once

#include "export/KickExporter.h"

#include <functional>

// An export run on a thread of its own, so the message thread stays free while a long one
// (a wide multisample) renders and writes: its progress to read, a cancel to ask, and its
// result once done. The work must hold whatever it renders from (a CookedRecipe).
class ExportJob : private juce::Thread
{
public:
    using Work = std::function<KickExporter::Result (KickExporter::Progress&)>;

    // Message thread: starts at once.
    explicit ExportJob (Work);
    // Message thread: asks the work to stop and waits for it (a cancelled export leaves
    // nothing behind).
    ~ExportJob() override;

    // Any thread.
    float fraction() const noexcept { return progress.fraction(); }
    // Any thread: the work stops between two takes.
    void cancel() noexcept { progress.cancel = true; }
    // Any thread: whether the cancel was asked.
    bool isCancelling() const noexcept { return progress.cancel.load(); }
    // Any thread: whether the work has finished, its result ready.
    bool isDone() const noexcept { return finished.load(); }
    // Any thread, once done.
    const KickExporter::Result& result() const noexcept { return outcome; }

private:
    void run() override;

    Work work;
    KickExporter::Progress progress;
    KickExporter::Result outcome;
    std::atomic<bool> finished { false };
};
