/*
 * Renders a layer stack and writes it as a single kick, a folder of stems or a sampled instrument
 * with its SFZ map. Each path renders through `checkedRender`, which sorts out refused options,
 * empty and silent results, then picks one gain from the measured peak and applies it just before
 * writing. The two folder exports build their files in a hidden sibling that `writeFolder` swaps
 * into place only on success. The instrument renders every take twice, first for peaks and then
 * for files, because its shared gain depends on the loudest take.
 */
#include "export/KickExporter.h"

#include "export/ExportFile.h"
#include "export/SfzMap.h"
#include "params/SlotTable.h"
#include "export/ElixirShaping.h"
#include "export/RoundRobinRecipe.h"
#include "export/ExportWork.h"

#include <cmath>

namespace
{
// About -120 dB: a render whose peak stays below this counts as silent, which also keeps tiny
// peaks out of the gain divisions.
constexpr float quietestPeak = 0.000001f;

// A name in the same directory as `f`, so the later move is a rename beside the target. The random
// hex keeps leftovers or a parallel export from sharing the name.
juce::String hiddenSibling (const juce::File& f, const char* what)
{
    return "." + f.getFileName() + "." + what + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt());
}

// The level gain (a gain of exactly 1 is left out, so a kick written as rendered keeps every
// bit), then the dither a 16-bit file takes.
void levelForFile (juce::AudioBuffer<float>& buffer, float gain, juce::int64 seed, const ExportOptions& o)
{
    if (gain != 1.0f)
        buffer.applyGain (gain);
    // Dither rounds onto the 16-bit grid, so it must come after the gain; scaling afterwards would
    // take the samples off the grid again.
    if (o.depth == ExportOptions::Depth::int16)
        exportfile::ditherTo16Bits (buffer, seed);
}

// Padded to three digits so that names sort in key order: 36 gives "n036", 100 gives "n100".
juce::String noteTag (int note)
{
    return "n" + juce::String (note).paddedLeft ('0', 3);
}
} // namespace

// Reads the clock once, so every candidate name tried for one kick carries the same stamp.
KickExporter::Naming KickExporter::Naming::now (int number, const juce::String& recipe)
{
    return { juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S"), number, recipe };
}

KickExporter::KickExporter (const LayerRenderer& l, int active, double rate, const ExportOptions& o)
    : layers (l), activeSlots (active), hostRate (rate), options (o)
{
}

// Turns a measured peak into the factor for the whole file or set. Normalising to -20 dB (0.1)
// from a peak of 0.5 gives 0.2; under `limit`, a peak of 1.9 gives 0.5 and one of 0.5 gives 1.
float KickExporter::levelGain (const ExportOptions& o, float peak, EngineKind engine)
{
    // The negated test catches NaN as well as zero, so neither reaches the division below.
    if (! (peak > 0.0f))
        return 1.0f;
    // The clean engine's kick left its safety limiter as it was heard: as cooked, it stays so.
    if (engine == EngineKind::clean && o.level == ExportOptions::Level::limit)
        return 1.0f;
    switch (o.level)
    {
        case ExportOptions::Level::normalise: return juce::Decibels::decibelsToGain (o.peakDb) / peak;
        case ExportOptions::Level::raw:       return 1.0f;
        case ExportOptions::Level::limit:     break;
    }
    return kickshaping::elixirCeilingGain (peak);
}

// Renders `from`, or the exporter's own layers when it is null. `out` is left untouched when the
// options are refused. A silent render still fills `out`, which the instrument relies on: one
// silent take among audible ones is written like the rest.
KickExporter::Result KickExporter::checkedRender (const kickrender::NoteHit* hit, bool withStems, kickrender::Rendered& out,
                                                  const LayerRenderer* from) const
{
    Result r;
    if (options.problem().isNotEmpty())
    {
        r.status = Status::badOptions;
        return r;
    }
    out = kickrender::render (from != nullptr ? *from : layers, activeSlots, options.renderRate (hostRate), hit, withStems, options.mono);
    if (out.mix.getNumSamples() == 0)
        r.status = Status::empty;
    else if (kickrender::peakOf (out.mix) < quietestPeak)
        r.status = Status::silent;
    else
        r.status = Status::ok;
    return r;
}

// Changes `buffer` in place, so a caller that needs the rendered level afterwards must pass a
// copy.
bool KickExporter::writeBuffer (const juce::File& file, juce::AudioBuffer<float>& buffer, float gain, juce::int64 seed,
                                const ExportOptions& o) const
{
    levelForFile (buffer, gain, seed, o);
    return exportfile::write (file, buffer, o.renderRate (hostRate), o);
}

// Writes one file and hands back the same audio in `kick`, levelled but without dither. Nothing is
// named or written unless the render came out ok.
KickExporter::Result KickExporter::writeKick (const juce::File& folder, const Naming& naming, juce::Random& random) const
{
    kickrender::Rendered rendered;
    auto r = checkedRender (nullptr, false, rendered);
    if (! r.ok())
        return r;

    r.gain = levelGain (options, kickrender::peakOf (rendered.mix), engineKind (layers.params()));
    auto kick = std::move (rendered.mix);
    // A second copy, because levelling for a 16-bit file also dithers, and the returned kick must
    // stay free of that.
    auto written = kick;
    levelForFile (written, r.gain, 0, options);
    if (r.gain != 1.0f)
        kick.applyGain (r.gain); // the picture's copy, undithered

    // A pattern without random digits would give the same name for every candidate, so later ones
    // get a number: candidate 1 appends " 2". With random digits, each candidate draws new ones
    // instead.
    const auto numbered = ! exportnames::hasRandomSuffix (options.namePattern);
    const auto file = exportfile::writeNew (folder, [&] (int candidate)
    {
        auto name = exportnames::fromPattern (options.namePattern, naming.stamp, random.nextInt (65536), naming.number, naming.recipe);
        if (numbered && candidate > 0)
            name << " " << (candidate + 1);
        return name + options.extension();
    }, written, options.renderRate (hostRate), options);

    if (file == juce::File())
    {
        r.status = Status::writeFailed;
        r.target = folder;
        return r;
    }
    r.target = file;
    r.written.add (file.getFullPathName());
    r.kick = std::move (kick);
    return r;
}

// `fill` writes its files straight into the hidden folder it is given, without subfolders, and
// records their paths in the result. Any status from it other than ok discards that folder and
// empties the list.
KickExporter::Result KickExporter::writeFolder (const juce::File& folder, bool replace,
                                                const std::function<Status (const juce::File&, Result&)>& fill) const
{
    Result r;
    r.target = folder;
    if (folder.exists() && ! replace)
    {
        r.status = Status::folderExists;
        return r;
    }
    // Preset so that the early returns below report a failed write.
    r.status = Status::writeFailed;
    if (folder.getFileName().isEmpty() || folder.getParentDirectory().createDirectory().failed())
        return r;

    const auto fresh = folder.getSiblingFile (hiddenSibling (folder, "part"));
    if (fresh.createDirectory().failed())
        return r;
    auto status = fill (fresh, r);

    // The old folder steps aside until the new one is in place, and comes back on failure.
    const auto aside = folder.getSiblingFile (hiddenSibling (folder, "old"));
    const auto hadOld = folder.exists();
    // Each move runs only while the status is still ok, so a failed or cancelled `fill` leaves the
    // existing folder where it was.
    if (status == Status::ok && hadOld && ! folder.moveFileTo (aside))
        status = Status::writeFailed;
    if (status == Status::ok && ! fresh.moveFileTo (folder))
    {
        status = Status::writeFailed;
        if (hadOld)
            aside.moveFileTo (folder);
    }
    if (status != Status::ok)
    {
        fresh.deleteRecursively();
        r.written.clear();
        r.status = status;
        return r;
    }
    // The old folder is deleted only now, after the new one has taken its name; until then it is
    // the copy to go back to.
    if (hadOld)
        aside.deleteRecursively();

    // The files were written inside the hidden folder; name them where they now are.
    for (auto& path : r.written)
        path = folder.getChildFile (juce::File (path).getFileName()).getFullPathName();
    r.status = Status::ok;
    return r;
}

// Example in 24-bit under `limit`: a mix peaking at 0.8 asks for a gain of 1, but a stem peaking
// at 1.25 lowers it to just under 0.8 for every file. The division needs a peak above zero, which
// the caller's `checkedRender` has established. With `raw` the level stays untouched, even if a
// stem exceeds full scale.
float KickExporter::stemsGain (const kickrender::Rendered& rendered) const
{
    const auto gain = levelGain (options, kickrender::peakOf (rendered.mix), engineKind (layers.params()));
    if (options.level == ExportOptions::Level::raw)
        return gain;
    // Layers that cancel each other in part are louder alone than the mix: the one gain comes
    // down until the loudest file fits, so none clips and they still add up to the mix.
    auto loudest = kickrender::peakOf (rendered.mix);
    for (const auto& stem : rendered.stems)
        loudest = juce::jmax (loudest, kickrender::peakOf (stem));
    return juce::jmin (gain, exportfile::unclippedPeak (options) / loudest);
}

KickExporter::Result KickExporter::writeStems (const juce::File& folder, bool replace) const
{
    kickrender::Rendered rendered;
    auto checked = checkedRender (nullptr, true, rendered);
    if (! checked.ok())
        return checked;

    const auto gain = stemsGain (rendered);
    const auto base = exportnames::legal (folder.getFileName());
    // The stems are levelled in place and are spent after this call; only `rendered.mix` is
    // preserved, for the returned kick.
    auto r = writeFolder (folder, replace, [&] (const juce::File& into, Result& out)
    {
        out.gain = gain;
        juce::int64 seed = 0;
        auto put = [&] (const juce::String& part, juce::AudioBuffer<float>& buffer)
        {
            const auto file = into.getChildFile (base + " - " + part + options.extension());
            // The seed advances with each file, so stems get different dither while a repeated
            // export gets the same sequence.
            if (! writeBuffer (file, buffer, gain, seed++, options))
                return false;
            out.written.add (file.getFullPathName());
            return true;
        };
        for (size_t k = 0; k < rendered.stems.size(); ++k)
            if (! put (slotSpecs[(size_t) rendered.stemSlots[k]].name, rendered.stems[k]))
                return Status::writeFailed;
        auto mix = rendered.mix; // kept at its rendered level for the result
        return put ("MIX", mix) ? Status::ok : Status::writeFailed;
    });
    if (r.ok())
    {
        r.kick = std::move (rendered.mix);
        if (gain != 1.0f)
            r.kick.applyGain (gain);
    }
    return r;
}

// Both ends are inclusive, unlike the usual reading of `juce::Range`: { root, root } stands for
// one note, and loops must run with <=. In chromatic mode without a chosen range, a root of 36
// gives 24 to 48, which is 25 notes.
juce::Range<int> KickExporter::instrumentNotes() const
{
    const auto root = (int) std::lround (layers.params().get (GlobalKey::root));
    if (layers.params().get (GlobalKey::noteMode) < 0.5f)
        return { root, root };
    if (options.lowNote >= 0 && options.highNote >= options.lowNote)
        return { options.lowNote, options.highNote };
    return { juce::jmax (0, root - 12), juce::jmin (127, root + 12) };
}

// One file of the instrument: its place in the map, filled in up front, and what the first pass
// measures. Each take is written by a single thread, so its fields need no lock.
struct KickExporter::Take
{
    int note;
    sfzmap::VelocityStep step;
    float peak = 0.0f, lowEndGain = 1.0f;
    Status status = Status::ok;
    int turn = 0; // of the round robin; 0 the slots' own samples
};

// Takes the peak at the top of the velocity step, the level that is later written, then the peak
// at the bottom as a fraction of it. Peaks of 0.8 and 0.2 give a `lowEndGain` of 0.25.
void KickExporter::measure (Take& take, bool chromatic, const LayerRenderer& from) const
{
    kickrender::Rendered top;
    const kickrender::NoteHit hit { take.step.high, chromatic ? take.note : -1 };
    take.status = checkedRender (&hit, false, top, &from).status;
    take.peak = kickrender::peakOf (top.mix);
    // A step of one velocity has no slide, and a zero peak cannot be divided by; both keep
    // `lowEndGain` at 1.
    if (take.step.low < take.step.high && take.peak > 0.0f)
    {
        // Only the low end's loudness is needed: where the sampler's slide starts.
        top = {};
        kickrender::Rendered bottom;
        const kickrender::NoteHit softest { take.step.low, hit.note };
        checkedRender (&softest, false, bottom, &from);
        take.lowEndGain = juce::jlimit (0.0f, 1.0f, kickrender::peakOf (bottom.mix) / take.peak);
    }
}

KickExporter::Result KickExporter::writeInstrument (const juce::File& folder, bool replace, Progress* progress) const
{
    // Samplers read WAV everywhere; the depth, rate and channels stay the options'.
    auto wavOptions = options;
    wavOptions.format = ExportOptions::Format::wav;

    const auto notes = instrumentNotes();
    const bool chromatic = layers.params().get (GlobalKey::noteMode) >= 0.5f;
    const auto steps = sfzmap::velocitySteps (options.velocitySteps);
    const auto base = exportnames::legal (folder.getFileName());

    // The turns past the first play the slots' alternates.
    const auto turns = RoundRobinRecipe::turns (layers.slots(), activeSlots);
    // Turn 0 uses the exporter's own layers, so turn t sits at index t - 1. These recipes must
    // outlive both passes, which render from them on several threads.
    std::vector<std::unique_ptr<RoundRobinRecipe>> turnRecipes;
    for (int turn = 1; turn < turns; ++turn)
        turnRecipes.push_back (std::make_unique<RoundRobinRecipe> (layers, turn));
    const auto layersOf = [&] (const Take& take) -> const LayerRenderer&
    {
        return take.turn == 0 ? layers : turnRecipes[(size_t) take.turn - 1]->layers();
    };

    // The order is note, then velocity step, then turn. It fixes each take's index, which serves
    // as its dither seed and sets the order of regions in the map.
    std::vector<Take> takes;
    for (auto note = notes.getStart(); note <= notes.getEnd(); ++note)
        for (const auto& step : steps)
            for (int turn = 0; turn < turns; ++turn)
                takes.push_back ({ note, step, 0.0f, 1.0f, Status::ok, turn });

    Progress ownProgress;
    auto& counted = progress != nullptr ? *progress : ownProgress;
    // The counts start afresh but `cancel` is left alone, so a cancel asked before this point
    // still holds. The total is doubled for the two passes: 25 notes, 8 steps and 2 turns make 400
    // takes and a total of 800.
    counted.done = 0;
    counted.total = 2 * (int) takes.size();
    const auto stopped = [&counted] { return counted.cancel.load(); };

    Result r;
    r.target = folder;
    if (options.problem().isNotEmpty() || (folder.exists() && ! replace))
    {
        r.status = options.problem().isNotEmpty() ? Status::badOptions : Status::folderExists;
        return r;
    }

    // The first pass: peaks only.
    exportwork::forEachTake ((int) takes.size(), stopped, [&] (int k)
    {
        measure (takes[(size_t) k], chromatic, layersOf (takes[(size_t) k]));
        ++counted.done;
        return true;
    });
    // Must come before the takes are examined: those skipped by a cancel still hold their initial
    // ok status and zero peak, and would pass for silence.
    if (stopped())
    {
        r.status = Status::cancelled;
        return r;
    }
    float loudest = 0.0f;
    for (const auto& take : takes)
    {
        if (take.status == Status::empty || take.status == Status::badOptions)
        {
            r.status = take.status;
            return r;
        }
        loudest = juce::jmax (loudest, take.peak);
    }
    if (loudest < quietestPeak)
    {
        r.status = Status::silent;
        return r;
    }

    // One gain for all takes, set by the loudest, keeps the balance between velocities, notes and
    // turns as rendered.
    const auto gain = levelGain (options, loudest, engineKind (layers.params()));
    // Both the writer and the map call this, so the names agree. Note, top velocity and turn
    // together tell files apart: turn 1 of note 36 at 127 ends in "_n036_v127_rr2.wav".
    const auto nameOf = [&base] (const Take& take)
    {
        const auto turn = take.turn > 0 ? "_rr" + juce::String (take.turn + 1) : juce::String();
        return base + "_" + noteTag (take.note) + "_v" + juce::String (take.step.high).paddedLeft ('0', 3) + turn + ".wav";
    };
    r = writeFolder (folder, replace, [&] (const juce::File& into, Result& out)
    {
        out.gain = gain;
        // The second pass: each take rendered again, levelled and written, then let go. Each
        // file's dither is seeded by its place in the map, whichever thread writes it.
        std::atomic<bool> failed { false };
        exportwork::forEachTake ((int) takes.size(), [&] { return stopped() || failed.load(); }, [&] (int k)
        {
            const auto& take = takes[(size_t) k];
            kickrender::Rendered top;
            const kickrender::NoteHit hit { take.step.high, chromatic ? take.note : -1 };
            checkedRender (&hit, false, top, &layersOf (take));
            if (! writeBuffer (into.getChildFile (nameOf (take)), top.mix, gain, (juce::int64) k, wavOptions))
                failed = true;
            ++counted.done;
            return ! failed.load();
        });
        // Cancellation is tested first, so an export that was both cancelled and failing reports
        // the cancel.
        if (stopped())
            return Status::cancelled;
        if (failed.load())
            return Status::writeFailed;

        sfzmap::Instrument map;
        map.title = base;
        map.followsKeys = chromatic;
        // The release is clamped in milliseconds before conversion: 120 becomes 0.12 s, and 0
        // becomes 0.001 s.
        if (layers.params().get (GlobalKey::gate) >= 0.5f)
            map.releaseSeconds = juce::jlimit (1.0, 500.0, (double) layers.params().get (GlobalKey::gateRelease)) / 1000.0;
        for (const auto& take : takes)
        {
            out.written.add (into.getChildFile (nameOf (take)).getFullPathName());
            sfzmap::Region region;
            region.sample = nameOf (take);
            region.keyCenter = take.note;
            // The outer notes reach to the ends of the keyboard, transposed by the sampler.
            region.lowKey = ! chromatic || take.note == notes.getStart() ? 0 : take.note;
            region.highKey = ! chromatic || take.note == notes.getEnd() ? 127 : take.note;
            region.lowVelocity = take.step.low;
            region.highVelocity = take.step.high;
            region.lowEndGain = take.lowEndGain;
            // Positions count from 1 while turns count from 0. With a single turn the region keeps
            // its defaults.
            if (turns > 1)
            {
                region.seqLength = turns;
                region.seqPosition = take.turn + 1;
            }
            map.regions.push_back (region);
        }
        const auto sfz = into.getChildFile (base + ".sfz");
        // Plain UTF-8 without a byte order mark, and the same line endings on every platform.
        if (! sfz.replaceWithText (sfzmap::toSfz (map), false, false, "\n"))
            return Status::writeFailed;
        out.written.add (sfz.getFullPathName());
        return Status::ok;
    });
    return r;
}

// Gives the user's line for a failed or cancelled export, and an empty string for ok.
juce::String KickExporter::message (const Result& r)
{
    switch (r.status)
    {
        case Status::empty:        return "(!) nothing to export: the cauldron is empty; add ingredients first";
        case Status::silent:       return "(!) nothing to export: every layer is muted, at zero, or trimmed to silence";
        case Status::folderExists: return "(!) " + r.target.getFullPathName() + " exists already";
        case Status::badOptions:   return juce::String ("(!) ") + ExportOptions::floatOnlyInWav;
        case Status::writeFailed:  return "(!) could not write the kick to " + r.target.getFullPathName();
        case Status::cancelled:
            return "export cancelled: nothing was written"
                   + (r.target.exists() ? ", " + r.target.getFileName() + " is as it was" : juce::String());
        case Status::ok:           break;
    }
    return {};
}
