/*
 * Runs the browser's folder listing, row order, background analyser, analysis cache and remembered
 * places against real files in a temporary folder for each test, since most of the rules checked
 * concern the disk itself. The analyser is built on a cache: a request is answered at once from it
 * or handed to a background job, whose result is then polled for. State that must outlive a
 * session is tested by letting one object write its file and building a second one from the same
 * path. Several checks use POSIX calls and /proc, so the tests need Linux.
 */
#include "TestAudio.h"
#include "browser/AnalysisCache.h"
#include "browser/BrowserOrder.h"
#include "browser/BrowserPlaces.h"
#include "browser/FileAnalyser.h"
#include "browser/FolderListing.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// The sample browser's model on real files: what a folder lists, the order rows show in, what
// the background analysis finds, and the cache that answers for unchanged files only.

namespace
{
// The length is cut to whole samples: 0.5 s at 44100 Hz gives 22050. Calling it again on the same
// path rewrites the file, which is how a test changes a file the cache already knows.
juce::File kick (const juce::File& file, double seconds, double hz, double rate = 44100.0)
{
    // EXPECT, not ASSERT: a fatal assertion returns void and cannot stand in a function that
    // returns a value.
    EXPECT_TRUE (testaudio::writeAudioFile (file, testaudio::decayingSine (1, (int) (seconds * rate), rate, hz), rate));
    return file;
}

// Waits for the analyser's background threads, as the browser's timer would poll them.
std::vector<std::pair<juce::File, FileFacts>> collect (FileAnalyser& analyser, size_t expected)
{
    // Results pile up over several polls because each takeFinished hands over only what is ready
    // by then. The wait ends after 2000 sleeps of 5 ms, about 10 s, and returns whatever has
    // arrived, so callers check the count before they index into it.
    std::vector<std::pair<juce::File, FileFacts>> all;
    for (int tries = 0; tries < 2000 && all.size() < expected; ++tries)
    {
        for (auto& f : analyser.takeFinished())
            all.push_back (std::move (f));
        juce::Thread::sleep (5);
    }
    return all;
}

// Only the reason is set; the other fields, the state among them, keep their defaults. That is
// enough for cache tests, which need an entry to store and no audio behind it.
FileFacts unreadable (const juce::String& why)
{
    FileFacts facts;
    facts.problem = why;
    return facts;
}

// A cache file's body as it is on disk, unpacked, and a body packed into a cache file.
juce::MemoryBlock bodyOf (const juce::File& cacheFile)
{
    juce::FileInputStream in (cacheFile);
    juce::GZIPDecompressorInputStream unzipped (in);
    juce::MemoryOutputStream body;
    // -1 reads to the end of the unpacked stream, whatever its length.
    body.writeFromInputStream (unzipped, -1);
    return body.getMemoryBlock();
}

void writeBody (const juce::File& cacheFile, const void* data, size_t size)
{
    // A FileOutputStream on an existing file starts at its end, so without the delete the new body
    // would land behind the old one.
    cacheFile.deleteFile();
    juce::FileOutputStream out (cacheFile);
    // Declared after the file stream and so destroyed before it: the packer's last bytes are
    // flushed while the file is still open.
    juce::GZIPCompressorOutputStream zipped (out);
    zipped.write (data, size);
}

// How many of this process's open files are this one.
int timesOpen (const juce::File& file)
{
    // Linux shows each open descriptor as a link to its file, so opening one file twice counts
    // twice. The link's text is compared with the full path as it stands.
    int n = 0;
    for (const auto& fd : std::filesystem::directory_iterator ("/proc/self/fd"))
    {
        // The directory handle the iterator uses may be among the entries, and a descriptor can
        // close between being listed and being read. The error code turns a failed read into an
        // empty path, counted as 0, where the other overload would throw.
        std::error_code failed;
        n += std::filesystem::read_symlink (fd.path(), failed).string() == file.getFullPathName().toStdString() ? 1 : 0;
    }
    return n;
}
} // namespace

TEST (FolderListing, ListsSubfoldersAndAudioByNameAndSaysWhyItCannot)
{
    testaudio::TempFolder tmp;
    const auto root = tmp.dir;
    // The names are chosen for the order: ignoring case puts Kick 1 first, and comparing numbers
    // by value puts 2 before 10, where plain text order would put 10 before 2. The text file and
    // the hidden one must not be listed.
    for (const auto* name : { "kick 10.wav", "kick 2.flac", "Kick 1.MP3", "read me.txt", ".hidden.wav" })
        ASSERT_TRUE (root.getChildFile (name).replaceWithText ("x"));
    ASSERT_TRUE (root.getChildFile ("Snares").createDirectory());
    ASSERT_TRUE (root.getChildFile ("Kits").createDirectory());
    // A link back to the folder itself: listed as a folder, never walked into.
    std::filesystem::create_directory_symlink (root.getFullPathName().toStdString(),
                                               root.getChildFile ("loop").getFullPathName().toStdString());
    // A name that is not valid UTF-8.
    const auto odd = root.getFullPathName().toStdString() + "/odd \xff\xfe.wav";
    // Made with a raw open so that the bytes ff and fe, which never occur in valid UTF-8, reach
    // the disk unchanged.
    const auto fd = ::open (odd.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE (fd, 0);
    ::close (fd);

    const auto listing = FolderListing::of (root);
    EXPECT_TRUE (listing.readable);
    juce::StringArray files, folders;
    for (const auto& f : listing.files)
        files.add (f.getFileName());
    for (const auto& f : listing.folders)
        folders.add (f.getFileName());
    EXPECT_EQ (folders.joinIntoString ("|"), "Kits|loop|Snares");
    // Three kicks and the odd name. The names are joined into the message so that a failure shows
    // what was listed.
    EXPECT_EQ (files.size(), 4) << files.joinIntoString ("|");
    // The odd name is cut off before comparing, so the test does not depend on how its broken
    // bytes are shown as text. It also has to come last, after the kicks, for the rest to match.
    EXPECT_EQ (files.joinIntoString ("|").upToFirstOccurrenceOf ("|odd", false, false), "Kick 1.MP3|kick 2.flac|kick 10.wav");

    // The odd name is shown, and reading it fails with a reason, not a crash.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (const auto& f : listing.files)
    {
        if (f.getFileName().startsWith ("odd"))
        {
            EXPECT_EQ (FileAnalyser::analyse (f, formats).state, FileFacts::State::unreadable);
        }
    }

    // A folder without permission, and one deleted while browsing.
    const auto locked = root.getChildFile ("Snares");
    ::chmod (locked.getFullPathName().toRawUTF8(), 0);
    // Root can read a folder whatever its mode bits say, so mode 0 denies nothing there and the
    // expectations below would fail.
    if (! locked.hasReadAccess()) // not as root
    {
        const auto denied = FolderListing::of (locked);
        EXPECT_FALSE (denied.readable);
        EXPECT_EQ (denied.problem, "no permission to read this folder");
    }
    ::chmod (locked.getFullPathName().toRawUTF8(), 0755);
    ASSERT_TRUE (root.getChildFile ("Kits").deleteRecursively());
    // A missing folder gives its own reason, distinct from the one for a locked folder.
    EXPECT_EQ (FolderListing::of (root.getChildFile ("Kits")).problem, "this folder is gone");
}

TEST (FolderListing, TenThousandFilesListWhole)
{
    testaudio::TempFolder tmp;
    // Empty files are enough, as listing goes by name.
    for (int i = 0; i < 10000; ++i)
    {
        const auto path = tmp.dir.getChildFile ("kick " + juce::String (i) + ".wav").getFullPathName().toStdString();
        ::close (::open (path.c_str(), O_CREAT | O_WRONLY, 0644));
    }
    const auto listing = FolderListing::of (tmp.dir);
    EXPECT_EQ (listing.files.size(), 10000);
    EXPECT_FALSE (listing.cut);
    // The last index of 10000 entries. A JUCE array answers an index out of range with a default
    // value, so a short list fails here on the name and does not crash.
    EXPECT_EQ (listing.files[9999].getFileName(), "kick 9999.wav");
}

TEST (BrowserOrder, FiltersByEveryWordAndSortsUnknownsLast)
{
    // Returns an optional so that analysed rows can stand beside one that has no facts yet.
    const auto facts = [] (double ms, double hz)
    {
        FileFacts f;
        f.state = FileFacts::State::ready;
        f.lengthMs = ms;
        f.pitchHz = hz;
        return std::optional<FileFacts> (f);
    };
    const std::vector<browserorder::Row> rows {
        { juce::File ("/k/Sub 808 long.wav"), facts (900, 45) },
        { juce::File ("/k/punchy 909.wav"), facts (300, 0) }, // unpitched
        { juce::File ("/k/sub 808 short.wav"), facts (250, 55) },
        { juce::File ("/k/sub 808 new.wav"), std::nullopt }, // not analysed yet
    };
    using browserorder::SortBy;
    // The expected numbers are indices into rows, in display order. By note, 45 Hz (row 0) comes
    // before 55 Hz (row 2), then the unpitched row 1 and the unanalysed row 3. By length it is
    // 250, 300 and 900 ms, rows 2, 1 and 0, with row 3 last. The filter "808 SUB" matches in
    // either word order and any case, which drops only row 1.
    const struct { const char* filter; SortBy by; std::vector<int> shown; } cases[] {
        { "", SortBy::name, { 1, 0, 3, 2 } },
        { "808 SUB", SortBy::name, { 0, 3, 2 } },
        { "", SortBy::note, { 0, 2, 1, 3 } },
        { "", SortBy::length, { 2, 1, 0, 3 } },
        { "snare", SortBy::name, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (browserorder::arrange (rows, c.filter, c.by), c.shown) << c.filter << " " << (int) c.by;
}

TEST (FileAnalyser, FindsLengthNoteAndWaveInTheBackgroundAndCachesOnlyUnchangedFiles)
{
    testaudio::TempFolder tmp;
    const auto low = kick (tmp.file ("low.wav"), 0.5, 55.0);
    const auto flac = tmp.file ("high.flac");
    ASSERT_TRUE (testaudio::writeAudioFile (flac, testaudio::decayingSine (2, 24000, 48000.0, 82.41), 48000.0));
    const auto broken = tmp.file ("broken.wav");
    ASSERT_TRUE (broken.replaceWithText ("RIFF....WAVE but nothing after"));
    const auto huge = tmp.file ("huge.wav");
    ASSERT_TRUE (huge.replaceWithText ("x"));
    // Grows the file to one byte over the limit without writing that much data, so the size check
    // is met at its exact edge.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), (std::uintmax_t) FileAnalyser::largestFile + 1);
    const auto cacheFile = tmp.file ("cache/Browser.cache");

    {
        // The cache is declared before the analyser built on it, so it is destroyed after it.
        AnalysisCache cache (cacheFile);
        FileAnalyser analyser (cache);
        for (const auto& f : { low, flac, broken, huge })
            EXPECT_FALSE (analyser.request (f).has_value());
        const auto found = collect (analyser, 4);
        ASSERT_EQ (found.size(), 4u);
        // Background results may arrive in any order, so each is recognised by its file and not by
        // its position.
        for (const auto& [file, facts] : found)
        {
            SCOPED_TRACE (file.getFileName());
            if (file == low)
            {
                EXPECT_EQ (facts.state, FileFacts::State::ready);
                EXPECT_NEAR (facts.lengthMs, 500.0, 0.1);
                // Octaves are numbered one lower than in scientific pitch notation, where 55 Hz is
                // A1 and 82.41 Hz is E2. Only the start of the text is compared; whatever follows
                // the note name is left open.
                EXPECT_TRUE (facts.note.startsWith ("A0")) << facts.note;
                EXPECT_GT (facts.peaks[0], 0.3f);
                // The sine decays, so a late peak must be lower than the first one.
                EXPECT_LT (facts.peaks[47], facts.peaks[0]);
            }
            else if (file == flac)
                EXPECT_TRUE (facts.note.startsWith ("E1")) << facts.note;
            else if (file == broken)
                EXPECT_EQ (facts.state, FileFacts::State::unreadable);
            else
                EXPECT_EQ (facts.state, FileFacts::State::tooLarge);
        }
        EXPECT_TRUE (cache.save());
    }

    // The next session: known files answer at once, a changed one is analysed again, and a
    // damaged cache file is simply ignored.
    kick (low, 0.8, 55.0);
    AnalysisCache cache (cacheFile);
    // Failures are remembered too: the broken and the oversized file count among the four, beside
    // the two that were read.
    EXPECT_EQ (cache.size(), 4);
    FileAnalyser analyser (cache);
    ASSERT_TRUE (analyser.request (flac).has_value());
    // 24000 samples at 48000 Hz make 500 ms.
    EXPECT_EQ (analyser.request (flac)->lengthMs, 500.0);
    EXPECT_FALSE (analyser.request (low).has_value()) << "changed since it was cached";
    const auto again = collect (analyser, 1);
    ASSERT_EQ (again.size(), 1u);
    EXPECT_NEAR (again[0].second.lengthMs, 800.0, 0.1);
    // The count belongs to this analyser: only the rewritten low.wav was decoded, as the FLAC was
    // answered from the cache.
    EXPECT_EQ (analyser.decodedCount(), 1);

    // Renamed, a file is known by its content and nothing is decoded again.
    const auto flacFacts = analyser.request (flac);
    // Makes sure the facts carry a fit, so that the comparisons after the rename and after the
    // reload cover it as well.
    ASSERT_TRUE (flacFacts && flacFacts->fit);
    const auto renamed = tmp.file ("renamed.flac");
    ASSERT_TRUE (flac.moveFileTo (renamed));
    // The new path is unknown, so there is no answer at once. The job then finds the content
    // already in the cache, and the decoded count stays at 1.
    EXPECT_FALSE (analyser.request (renamed).has_value());
    const auto moved = collect (analyser, 1);
    ASSERT_EQ (moved.size(), 1u);
    EXPECT_TRUE (moved[0].second == *flacFacts);
    EXPECT_EQ (analyser.decodedCount(), 1);
    ASSERT_TRUE (cache.save());
    // A new cache object reads the file just saved, so this compares what reached the disk and not
    // what is still in memory.
    EXPECT_TRUE (AnalysisCache (cacheFile).find (FileKey::of (renamed)) == flacFacts) << "kept on disk, waves and all";

    // A damaged cache, and one from an older analysis, are ignored.
    ASSERT_TRUE (cacheFile.replaceWithText ("garbage"));
    EXPECT_EQ (AnalysisCache (cacheFile).size(), 0);
    {
        juce::ValueTree old ("ORRINTH_BROWSER_CACHE");
        old.setProperty ("version", 1, nullptr);
        juce::ValueTree entry ("F");
        entry.setProperty ("path", renamed.getFullPathName(), nullptr);
        old.appendChild (entry, nullptr);
        juce::FileOutputStream out (cacheFile);
        // The stream opens at the end of the existing text. Going back to 0 and truncating there
        // removes "garbage", which would otherwise stand in front of the packed tree.
        out.setPosition (0);
        out.truncate();
        juce::GZIPCompressorOutputStream zipped (out);
        old.writeToStream (zipped);
    }
    EXPECT_EQ (AnalysisCache (cacheFile).size(), 0);
}

// Damaged cache files of every kind load as an empty cache: the bytes are walked within bounds
// of the cache's own (its size, its entries, two levels) before anything is built, so the
// work is bounded by the file's capped size whatever its counts claim. The file is then
// written again whole.
TEST (AnalysisCache, DamagedFilesLoadEmptyAndAreWrittenAgain)
{
    testaudio::TempFolder tmp;
    const auto cacheFile = tmp.file ("Browser.cache");
    {
        AnalysisCache cache (cacheFile);
        for (const auto* name : { "/kits/kick a.wav", "/kits/kick b.wav", "/kits/kick c.wav" })
            cache.store ({ name, 100, 1000 }, juce::String (name) + " content", unreadable ("damaged or empty"));
        ASSERT_TRUE (cache.save());
    }
    const auto good = bodyOf (cacheFile);
    ASSERT_EQ (AnalysisCache (cacheFile).size(), 3);

    // Builds the start of a serialised ValueTree by hand: the type name, 21 letters and its
    // closing zero, then the counts. JUCE writes a count as one byte giving the number of bytes
    // that follow, with the top bit marking a negative, then the value with its lowest byte first.
    // So 4, 80, 96, 98, 00 in hex is 0x00989680, ten million; a lone 0 is zero; and 81, 5 is -5.
    const auto header = [] (std::initializer_list<juce::uint8> rest)
    {
        juce::MemoryOutputStream out;
        out.write ("ORRINTH_BROWSER_CACHE", 22);
        for (auto b : rest)
            out.writeByte ((char) b);
        return out.getMemoryBlock();
    };
    // Overwrites the first match in place. Both texts must have the same length, as "kick a" and
    // its replacement do with 6 bytes, or the fields behind them would be damaged too. A text that
    // is not found fails the test, so a case cannot pass on an undamaged body.
    const auto edited = [&good] (const char* from, const char* to)
    {
        juce::MemoryBlock body (good);
        for (size_t i = 0; i + std::strlen (from) <= body.getSize(); ++i)
            if (std::memcmp (static_cast<const char*> (body.getData()) + i, from, std::strlen (from)) == 0)
            {
                std::memcpy (static_cast<char*> (body.getData()) + i, to, std::strlen (to));
                return body;
            }
        ADD_FAILURE() << from;
        return body;
    };
    const auto newer = [&good]
    {
        auto tree = juce::ValueTree::readFromData (good.getData(), good.getSize());
        // One above whatever version the cache writes now, so this case still holds when that
        // number is raised.
        tree.setProperty ("version", (int) tree["version"] + 1, nullptr);
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    };
    juce::MemoryBlock cut (good);
    cut.setSize (good.getSize() * 2 / 3);
    juce::MemoryBlock tooLarge (good);
    // 48 MiB of zeros pack into a small file, so the excess shows only while unpacking.
    tooLarge.append (juce::HeapBlock<char> (48 * 1024 * 1024, true).get(), 48 * 1024 * 1024);

    const struct { const char* what; juce::MemoryBlock body; } cases[] {
        { "cut short", cut },
        { "a path with a broken character", edited ("kick a", "kick \xf0") },
        { "another version", newer() },
        { "2^31 - 1 properties", header ({ 4, 0xff, 0xff, 0xff, 0x7f }) },
        { "ten million properties", header ({ 4, 0x80, 0x96, 0x98, 0x00 }) },
        { "2^31 - 1 entries", header ({ 0, 4, 0xff, 0xff, 0xff, 0x7f }) },
        { "a negative count", header ({ 0, 0x81, 5 }) },
        { "over the largest size", tooLarge },
        { "nothing", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeBody (cacheFile, c.body.getData(), c.body.getSize());
        AnalysisCache cache (cacheFile);
        // Asserted for each case before anything is stored, so the single entry read back below
        // can only be the new one.
        ASSERT_EQ (cache.size(), 0);
        cache.store ({ "/kits/new.wav", 1, 2 }, "new content", unreadable ("not audio the instrument reads"));
        ASSERT_TRUE (cache.save());
        ASSERT_EQ (AnalysisCache (cacheFile).size(), 1) << "written again";
    }
    ASSERT_TRUE (cacheFile.replaceWithText ("not packed at all"));
    EXPECT_EQ (AnalysisCache (cacheFile).size(), 0);
}

// Beyond its cap the cache lets go of the entries seen longest ago, on disk as in memory; an
// entry found again counts as seen.
TEST (AnalysisCache, KeepsTheEntriesSeenLatestUpToItsCap)
{
    testaudio::TempFolder tmp;
    const auto cacheFile = tmp.file ("Browser.cache");
    const FileKey first { "/kits/first.wav", 1, 1 }, touched { "/kits/touched.wav", 1, 1 };
    {
        AnalysisCache cache (cacheFile);
        cache.store (first, "first", unreadable ("damaged or empty"));
        cache.store (touched, "touched", unreadable ("damaged or empty"));
        // Starting at 2 leaves room for the two entries already stored, so the cache ends exactly
        // at its cap.
        for (int i = 2; i < AnalysisCache::mostEntries; ++i)
            cache.store ({ "/kits/" + juce::String (i) + ".wav", 1, 1 }, juce::String (i), unreadable ("damaged or empty"));
        ASSERT_EQ (cache.size(), AnalysisCache::mostEntries);
        // This lookup is a step of the test, not just a check: it marks the entry as seen now.
        // Without it, touched would be the next oldest after first.
        ASSERT_TRUE (cache.find (touched).has_value());
        cache.store ({ "/kits/one more.wav", 1, 1 }, "one more", unreadable ("damaged or empty"));
        // At most the cap, not equal to it: the cache may drop several entries at once. The check
        // after reloading requires that more than half remain.
        EXPECT_LE (cache.size(), AnalysisCache::mostEntries);
        EXPECT_FALSE (cache.find (first).has_value()) << "seen longest ago";
        // The entry must be gone by content as well as by path, or a dropped file could still be
        // answered for.
        EXPECT_FALSE (cache.findContent ("first").has_value());
        ASSERT_TRUE (cache.save());
    }
    AnalysisCache cache (cacheFile);
    EXPECT_LE (cache.size(), AnalysisCache::mostEntries);
    EXPECT_GT (cache.size(), AnalysisCache::mostEntries / 2);
    EXPECT_TRUE (cache.find (touched).has_value());
    EXPECT_TRUE (cache.find ({ "/kits/one more.wav", 1, 1 }).has_value());
    EXPECT_FALSE (cache.find (first).has_value());
}

// A job asked to stop stops at its next read: closing the analyser while a file trickles in
// (a named pipe fed a byte at a time, as a slow share would) returns at once, and the file is
// let go while bytes still come.
TEST (FileAnalyser, AJobAskedToStopLetsGoOfASlowFileBetweenReads)
{
    testaudio::TempFolder tmp;
    const auto slow = tmp.file ("slow.wav");
    const auto path = slow.getFullPathName().toStdString();
    ASSERT_EQ (::mkfifo (path.c_str(), 0644), 0);
    AnalysisCache cache (tmp.file ("Browser.cache"));
    auto analyser = std::make_unique<FileAnalyser> (cache);
    EXPECT_FALSE (analyser->request (slow).has_value());

    // A writer can open the pipe only once the job has opened it to read.
    int writer = -1;
    // Without a reader, a non-blocking open for writing fails at once, so the loop retries for up
    // to about 10 s. Success therefore also shows that the job has reached the file.
    for (int tries = 0; tries < 2000 && (writer = ::open (path.c_str(), O_WRONLY | O_NONBLOCK)) < 0; ++tries)
        juce::Thread::sleep (5);
    ASSERT_GE (writer, 0);
    // Once the job closes its end, this descriptor is the only reader left. Without it the next
    // write would raise SIGPIPE, which by default ends the whole test process.
    const auto keeper = ::open (path.c_str(), O_RDONLY | O_NONBLOCK); // a write never finds the pipe unread
    std::atomic<bool> feeding { true };
    std::thread feed ([&]
    {
        while (feeding)
        {
            [[maybe_unused]] const auto written = ::write (writer, "x", 1);
            juce::Thread::sleep (10);
        }
    });
    juce::Thread::sleep (50);
    // Three descriptors: the writer, the keeper and the job's own. It shows that the job is
    // holding the file before the close is timed.
    ASSERT_EQ (timesOpen (slow), 3);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    analyser.reset();
    const auto closeMs = juce::Time::getMillisecondCounterHiRes() - start;
    // The job's descriptor is given up to about 2 s more to go, apart from the time measured for
    // closing. Two remain, the writer and the keeper.
    for (int tries = 0; tries < 400 && timesOpen (slow) > 2; ++tries)
        juce::Thread::sleep (5);
    EXPECT_EQ (timesOpen (slow), 2) << "the job has let go of the file";
    EXPECT_LT (closeMs, 1000.0) << "it waited 10 s, then the framework's 5 s";
    RecordProperty ("close_ms", juce::String (closeMs, 1).toStdString());
    // The feeding thread is stopped and joined before the descriptors are closed, so it never
    // writes to a closed one.
    feeding = false;
    feed.join();
    ::close (writer);
    ::close (keeper);
}

TEST (BrowserPlaces, KeepsAddedRecentAndFavouritesAcrossSessions)
{
    testaudio::TempFolder tmp;
    const auto settings = tmp.file ("config/Browser.settings");
    const auto kits = tmp.file ("Kits"), more = tmp.file ("More kits");
    ASSERT_TRUE (kits.createDirectory());
    ASSERT_TRUE (more.createDirectory());
    const auto fav = kick (kits.getChildFile ("fav.wav"), 0.2, 50.0);
    {
        BrowserPlaces places (settings);
        places.addFolder (more);
        // Two more folders than the list keeps, and kits after them, so the three noted first must
        // drop out.
        for (int i = 0; i < BrowserPlaces::mostRecent + 2; ++i)
        {
            const auto f = tmp.file ("recent " + juce::String (i));
            ASSERT_TRUE (f.createDirectory());
            places.noteUsed (f);
        }
        places.noteUsed (kits);
        places.setFavourite (fav, true);
    }

    // Nothing was saved explicitly: the first object's changes have to be on disk by the time it
    // is destroyed.
    BrowserPlaces places (settings); // the next session
    EXPECT_TRUE (places.isFavourite (fav));
    EXPECT_EQ (places.favourites(), juce::Array<juce::File> { fav });
    juce::StringArray recent;
    bool added = false, favourites = false;
    for (const auto& p : places.places())
    {
        if (p.kind == BrowserPlaces::Place::Kind::recent)
            recent.add (p.name);
        // Gathered over the whole list, since only the order of the recent entries is checked, not
        // where the other kinds stand.
        added |= p.kind == BrowserPlaces::Place::Kind::added && p.folder == more;
        favourites |= p.kind == BrowserPlaces::Place::Kind::favourites;
    }
    EXPECT_EQ (recent.size(), BrowserPlaces::mostRecent);
    EXPECT_EQ (recent[0], "Kits") << "newest first";
    EXPECT_TRUE (added);
    EXPECT_TRUE (favourites);

    // A favourite deleted since, and one unstarred, are gone from the list.
    places.setFavourite (fav, false);
    EXPECT_FALSE (places.isFavourite (fav));
    // Starred again so that only the missing file can explain the empty list below.
    places.setFavourite (fav, true);
    ASSERT_TRUE (fav.deleteFile());
    EXPECT_TRUE (places.favourites().isEmpty());
}
