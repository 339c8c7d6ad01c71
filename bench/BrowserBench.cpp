#include "BenchAudio.h"
#include "browser/AnalysisCache.h"
#include "browser/BrowserOrder.h"
#include "browser/FileAnalyser.h"
#include "browser/FolderListing.h"
#include "fit/FitRanker.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The sample browser's costs: a key press to the candidate's hit (decode, analysis, alignment
// and phase search for one slot against ten), listing a large folder, and analysing it on two
// threads, fresh and from the cache.

namespace
{
juce::File kickFile (const juce::File& folder, int index)
{
    const auto file = folder.getChildFile ("kick " + juce::String (index) + ".wav");
    if (! file.existsAsFile())
    {
        const auto audio = benchaudio::kickLayer (44100.0, 1.0, 40.0 + index % 40, 0.2f, (unsigned) index);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (file.createOutputStream().release(), 44100.0, 2, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    return file;
}

// The process's resident memory now, from the kernel's own count.
double residentMegabytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / 1.0e6;
}

juce::File benchFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orrinth-bench-" + name);
    folder.createDirectory();
    return folder;
}
} // namespace

// From the key press to the hit: the candidate is decoded, analysed, put in slot 9 of ten
// active ones, aligned and phase-fitted, and the audition asked for (goal: 30 ms).
static void BM_AuditionStep (benchmark::State& state)
{
    const auto folder = benchFolder ("audition");
    OrrinthProcessor proc;
    proc.setActiveSlots (10);
    for (int slot = 0; slot < 10; ++slot)
        proc.slots().placeAudio (slot, benchaudio::kickLayer (44100.0, 1.0, 45.0 + 5 * slot, 0.2f, (unsigned) slot), 44100.0);
    const juce::File candidates[] { kickFile (folder, 1), kickFile (folder, 2) };

    int step = 0;
    for (auto _ : state)
    {
        proc.previewCandidate (9, candidates[step++ % 2], true, true);
        proc.engine().requestAudition();
    }
    proc.endCandidate();
}
BENCHMARK (BM_AuditionStep)->Unit (benchmark::kMillisecond)->UseRealTime();

// Listing a folder of 2,000 audio files: names only, nothing opened (goal: 200 ms).
static void BM_ListFolder2000 (benchmark::State& state)
{
    const auto folder = benchFolder ("listing");
    for (int i = 0; i < 2000; ++i)
        if (! folder.getChildFile ("kick " + juce::String (i) + ".wav").existsAsFile())
            folder.getChildFile ("kick " + juce::String (i) + ".wav").create();
    for (auto _ : state)
        benchmark::DoNotOptimize (FolderListing::of (folder).files.size());
}
BENCHMARK (BM_ListFolder2000)->Unit (benchmark::kMillisecond)->UseRealTime();

// Analysing N one-second stereo kicks on two threads, fresh (Arg 0) and answered by the cache
// (Arg 1); the figure per 2,000 files is the goal's (30 s fresh, 1 s cached).
static void BM_AnalyseFolder (benchmark::State& state)
{
    constexpr int files = 200;
    const auto folder = benchFolder ("analysis");
    juce::Array<juce::File> kicks;
    for (int i = 0; i < files; ++i)
        kicks.add (kickFile (folder, i));
    const auto cached = state.range (0) == 1;
    AnalysisCache warm (juce::File {});
    const auto analyseAll = [&kicks] (AnalysisCache& cache)
    {
        FileAnalyser analyser (cache, 2);
        int answered = 0;
        for (const auto& f : kicks)
            answered += analyser.request (f).has_value() ? 1 : 0;
        while (analyser.pending() > 0)
            juce::Thread::sleep (1);
        analyser.takeFinished();
        return answered;
    };
    if (cached)
        analyseAll (warm);

    double seconds = 0.0;
    for (auto _ : state)
    {
        AnalysisCache fresh (juce::File {});
        const auto start = juce::Time::getMillisecondCounterHiRes();
        benchmark::DoNotOptimize (analyseAll (cached ? warm : fresh));
        seconds += (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;
    }
    state.counters["seconds_per_2000"] = seconds / (double) state.iterations() * 2000.0 / files;

    // The cache on disk, scaled to 2,000 different files (goal: under 5 MB).
    const auto onDisk = benchFolder ("analysis-cache").getChildFile ("Browser.cache");
    onDisk.deleteFile();
    AnalysisCache written (onDisk);
    analyseAll (written);
    written.save();
    state.counters["cache_MB_per_2000"] = (double) onDisk.getSize() / 1.0e6 * 2000.0 / files;
}
BENCHMARK (BM_AnalyseFolder)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

// What the browser holds for a folder of 2,000 one-second kicks once every row is analysed:
// the listing, the rows with their facts and waves, the cache and the two analysis threads
// (goal: under 50 MB). The folder is 2,000 names for 200 files on disk (hard links), each
// name analysed on its own as the browser would.
static void BM_BrowseFolderMemory (benchmark::State& state)
{
    const auto source = benchFolder ("analysis");
    const auto folder = benchFolder ("memory");
    for (int i = 0; i < 2000; ++i)
    {
        const auto name = folder.getChildFile ("kick " + juce::String (i) + ".wav");
        if (! name.existsAsFile())
            std::filesystem::create_hard_link (kickFile (source, i % 200).getFullPathName().toStdString(),
                                               name.getFullPathName().toStdString());
    }
    for (auto _ : state)
    {
        const auto before = residentMegabytes();
        {
            AnalysisCache cache (juce::File {});
            FileAnalyser analyser (cache, 2);
            std::vector<browserorder::Row> rows;
            for (const auto& f : FolderListing::of (folder).files)
                rows.push_back ({ f, analyser.request (f) });
            while (analyser.pending() > 0)
                juce::Thread::sleep (5);
            for (auto& [file, facts] : analyser.takeFinished())
                for (auto& row : rows)
                    if (row.file == file)
                        row.facts = facts;
            benchmark::DoNotOptimize (browserorder::arrange (rows, {}, browserorder::SortBy::note));
            state.counters["MB_held"] = residentMegabytes() - before;
            state.counters["rows"] = (double) rows.size();
        }
    }
}
BENCHMARK (BM_BrowseFolderMemory)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

namespace
{
// Ten slots of one-second kicks, each a little different.
void fillStack (OrrinthProcessor& proc)
{
    proc.setActiveSlots (10);
    for (int slot = 0; slot < 10; ++slot)
        proc.slots().placeAudio (slot, benchaudio::kickLayer (44100.0, 1.0, 45.0 + 5 * slot, 0.2f, (unsigned) slot), 44100.0);
}

// The features of 2,000 candidates: 200 analysed kicks, ten times over.
std::vector<std::pair<juce::File, FitFeatures>> candidateFeatures()
{
    const auto folder = benchFolder ("analysis");
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::vector<std::pair<juce::File, FitFeatures>> analysed;
    for (int i = 0; i < 200; ++i)
    {
        const auto f = kickFile (folder, i);
        analysed.emplace_back (f, *FileAnalyser::analyse (f, formats).fit);
    }
    std::vector<std::pair<juce::File, FitFeatures>> all;
    for (int copy = 0; copy < 10; ++copy)
        for (const auto& [f, features] : analysed)
            all.emplace_back (f.getSiblingFile (juce::String (copy) + " " + f.getFileName()), features);
    return all;
}
} // namespace

// Picturing a ten-slot stack for the fit ranking: each other layer rendered and measured, on
// the message thread, once per change of the stack (goal: within a 16 ms frame).
static void BM_FitPicture (benchmark::State& state)
{
    OrrinthProcessor proc;
    fillStack (proc);
    for (auto _ : state)
        benchmark::DoNotOptimize (stackfit::picture (proc.layers(), 10, 9, std::nullopt, true, true).hasStack);
}
BENCHMARK (BM_FitPicture)->Unit (benchmark::kMillisecond);

// Judging 2,000 analysed candidates against a ten-slot stack on the background ranker: the
// time to the first batch of 50 and to the last (goals: 200 ms and 3 s).
static void BM_FitRank2000 (benchmark::State& state)
{
    OrrinthProcessor proc;
    fillStack (proc);
    const auto picture = std::make_shared<const stackfit::StackPicture> (stackfit::picture (proc.layers(), 10, 9, std::nullopt, true, true));
    const auto candidates = candidateFeatures();
    double first = 0.0, all = 0.0;
    for (auto _ : state)
    {
        FitRanker ranker;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        ranker.start (picture, candidates);
        size_t judged = 0;
        double firstAt = 0.0;
        while (judged < candidates.size())
        {
            const auto batch = ranker.takeJudged().size();
            if (judged == 0 && batch > 0)
                firstAt = juce::Time::getMillisecondCounterHiRes() - start;
            judged += batch;
            if (batch == 0)
                juce::Thread::sleep (1);
        }
        first += firstAt;
        all += juce::Time::getMillisecondCounterHiRes() - start;
    }
    state.counters["first50_ms"] = first / (double) state.iterations();
    state.counters["all_ms"] = all / (double) state.iterations();
}
BENCHMARK (BM_FitRank2000)->Unit (benchmark::kMillisecond)->UseRealTime();

// Measuring a one-second stereo kick for the fit at scan time, decoding included (goal: at
// least 100 a second on one core, so under 10 ms each).
static void BM_AnalyseOneKick (benchmark::State& state)
{
    const auto file = kickFile (benchFolder ("analysis"), 7);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (auto _ : state)
        benchmark::DoNotOptimize (FileAnalyser::analyse (file, formats).lengthMs);
}
BENCHMARK (BM_AnalyseOneKick)->Unit (benchmark::kMillisecond);

// Loading a damaged cache file whose list claims ten million properties, as one flipped bit
// can make it: the time the browser's first page waits before it shows (goal: nothing more
// than an empty cache costs).
static void BM_LoadDamagedCache (benchmark::State& state)
{
    const auto file = benchFolder ("damaged-cache").getChildFile ("Browser.cache");
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::GZIPCompressorOutputStream zipped (out);
        zipped.write ("ORRINTH_BROWSER_CACHE", 22);
        zipped.writeCompressedInt (10 * 1000 * 1000);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize (AnalysisCache (file).size());
}
BENCHMARK (BM_LoadDamagedCache)->Unit (benchmark::kMillisecond)->UseRealTime();

// Closing the browser's analysis while a job is stuck reading a file that never answers (a
// named pipe nobody writes to, as a hung network share would): the time the owner waits
// (goal: under 100 ms).
static void BM_CloseWithStuckJob (benchmark::State& state)
{
    const auto pipe = benchFolder ("stuck").getChildFile ("stuck.wav");
    pipe.deleteFile();
    mkfifo (pipe.getFullPathName().toRawUTF8(), 0644);
    for (auto _ : state)
    {
        auto cache = std::make_unique<AnalysisCache> (juce::File {});
        auto analyser = std::make_unique<FileAnalyser> (*cache, 2);
        analyser->request (pipe);
        // Once a writer can open the pipe, the job has it open and waits in its read.
        int writer = -1;
        while ((writer = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK)) < 0)
            juce::Thread::sleep (1);
        juce::Thread::sleep (20); // into its read
        const auto start = juce::Time::getMillisecondCounterHiRes();
        analyser.reset();
        state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - start) * 0.001);
        ::close (writer);
        juce::Thread::sleep (50); // the job sees the end of the pipe and lets go
        cache.reset();
    }
}
BENCHMARK (BM_CloseWithStuckJob)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (1);

// Loading a full cache (the most entries it keeps, each a one-second kick's facts with its fit
// features) when the browser first shows a folder, on the message thread.
static void BM_LoadFullCache (benchmark::State& state)
{
    const auto file = benchFolder ("full-cache").getChildFile ("Browser.cache");
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto facts = FileAnalyser::analyse (kickFile (benchFolder ("analysis"), 7), formats);
    {
        file.deleteFile();
        AnalysisCache full (file);
        for (int i = 0; i < AnalysisCache::mostEntries; ++i)
            full.store ({ "/kits/kick " + juce::String (i) + ".wav", 1000, i }, juce::String (i), facts);
        full.save();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize (AnalysisCache (file).size());
    state.counters["file_MB"] = (double) file.getSize() / 1.0e6;
}
BENCHMARK (BM_LoadFullCache)->Unit (benchmark::kMillisecond)->UseRealTime();
