#pragma once

#include "export/ExportOptions.h"
#include "export/KickRender.h"
#include "params/EngineSetting.h"

#include <atomic>
#include <functional>

// Writes the stack as files in the export options' format: the kick itself (what the cook
// keeps), its layers as stems beside the mix, or a multisample of velocity steps (and, in
// CHROMATIC, notes) mapped by an SFZ file. Every write renders at the options' rate, goes to
// new files only, and leaves nothing half-written behind. Any thread but the audio thread (renders
// and writes allocate and touch the disk), while the layers' audio holds still: the message
// thread on the live slots, any thread on a CookedRecipe's.
class KickExporter
{
public:
    enum class Status
    {
        ok,
        empty,        // no layer rules a length: nothing to export
        silent,       // every audible layer renders to silence
        folderExists, // the target folder is there already and replacing was not asked for
        badOptions,   // the options cannot be written (see ExportOptions::problem)
        writeFailed,  // the disk refused: read-only, full, or a name it will not take
        cancelled     // asked to stop: nothing was left behind, an earlier folder stays as it was
    };

    // How far a multisample has come, and a request to stop it. The exporter's threads write
    // `done` and `total` and read `cancel`; any thread may read them and ask.
    struct Progress
    {
        std::atomic<int> done { 0 }, total { 0 }; // takes measured plus takes written, of twice the takes
        std::atomic<bool> cancel { false };
        // Any thread: 0..1.
        float fraction() const noexcept
        {
            const auto all = total.load();
            return all > 0 ? juce::jlimit (0.0f, 1.0f, (float) done.load() / (float) all) : 0.0f;
        }
    };

    struct Result
    {
        Status status = Status::empty;
        juce::File target;          // the file or folder written, or the one that failed
        juce::StringArray written;  // every file written, full paths
        juce::AudioBuffer<float> kick; // the kick as written (after its level), for its picture
        float gain = 1.0f;          // the level gain applied to everything written
        bool ok() const noexcept { return status == Status::ok; }
    };

    // What a file name is made of, besides the pattern.
    struct Naming
    {
        juce::String stamp;   // the local second, "20261218-101500"
        int number = 1;       // the elixir's number
        juce::String recipe = "Orrinth";
        static Naming now (int number, const juce::String& recipe);
    };

    KickExporter (const LayerRenderer&, int activeSlots, double hostRate, const ExportOptions&);

    // The kick as a new file in `folder`, named by the pattern. A random suffix in the pattern
    // is drawn again while the name is taken; a pattern without one numbers a taken name on
    // (" 2", " 3"); an existing file is never touched.
    Result writeKick (const juce::File& folder, const Naming&, juce::Random&) const;

    // Into `folder` (created; replaced whole when `replace`, else refused when it exists): each
    // audible layer alone as "NAME - BASE" and the like, with the mix as "NAME - MIX", where
    // NAME is the folder's name. All share the mix's length, start and one level gain, so the
    // stems add up to the mix: the options' level for the mix, lowered where a stem louder than
    // the mix (layers that cancel in part) would pass full scale.
    Result writeStems (const juce::File& folder, bool replace) const;

    // Into `folder` (as above): the kick at each velocity step (and in CHROMATIC each note of
    // the range) as WAV files, and "NAME.sfz" mapping them; with alternates, every turn of their
    // round robin as files of its own ("_rr2" on), mapped as round-robin regions. One level gain for all files, so
    // soft steps stay soft. A first pass measures every take's peaks (and where its step's
    // velocity slide starts) and keeps nothing else; the second renders and writes the takes,
    // so what is held is a take per worker thread, however wide the range. Both passes share
    // their takes among a few threads of their own and wait for them. `progress`, when given,
    // counts the takes and is asked between them whether to stop (Status::cancelled, the
    // hidden folder removed). Any thread but the audio thread, while the layers' audio holds
    // still (a CookedRecipe's always does).
    Result writeInstrument (const juce::File& folder, bool replace, Progress* progress = nullptr) const;

    // The multisample's notes: the options' range in CHROMATIC (an octave either side of the
    // root when none is set), or the root alone in ONE-SHOT.
    juce::Range<int> instrumentNotes() const;

    // The gain the options' level asks for a kick whose loudest sample is `peak`.
    // The clean engine's kick, as cooked, keeps the level its safety limiter left it at.
    static float levelGain (const ExportOptions&, float peak, EngineKind = EngineKind::designed);

    // The status line's text for a failed export; empty for ok.
    static juce::String message (const Result&);

private:
    // The stems' and the mix's one gain: the options' level for the mix, brought down so that
    // no file passes full scale (RAW keeps its gain of 1).
    float stemsGain (const kickrender::Rendered&) const;
    // From the given layers (a round robin's turn), else the exporter's own.
    Result checkedRender (const kickrender::NoteHit*, bool withStems, kickrender::Rendered&,
                          const LayerRenderer* from = nullptr) const;
    struct Take;
    // Measures a take: its top velocity's peak, and the level its step's softest velocity plays.
    void measure (Take&, bool chromatic, const LayerRenderer& from) const;
    // Sets the buffer's level (and dither) in place, then writes it.
    bool writeBuffer (const juce::File&, juce::AudioBuffer<float>&, float gain, juce::int64 seed, const ExportOptions&) const;
    // Fills a fresh hidden folder beside `folder`, then puts it in place of `folder`.
    Result writeFolder (const juce::File& folder, bool replace,
                        const std::function<Status (const juce::File& into, Result&)>& fill) const;

    const LayerRenderer& layers;
    int activeSlots;
    double hostRate;
    ExportOptions options;
};
