#include "trigger/TriggerDetector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double windowMs = 3.5;     // the part of a hit it is judged and matched over
constexpr double lagMs = 0.36;       // how far a template match may move the onset either way
constexpr double searchBackMs = 8.0; // how far before the band's crossing an onset is looked for
constexpr double quietRunMs = 0.6;   // a quiet stretch this long before a hit is where it starts
constexpr double releaseMs = 20.0;    // the band envelope's fall, long enough to bridge a cycle in it
constexpr double floorMs = 50.0;     // the wide signal's quiet floor between hits
constexpr double dcBlockHz = 30.0;
// The band (which hears no hat) reaches this part of its peak only a few samples after the
// kick's first sample, however loud a hat rings over that start in the wide signal.
// A kick is matched by the shape of its attack: the input's slope (which lets the long low
// body of the kick before and a kick's own later cycles weigh little) below 5 kHz (where a
// hat ringing over the start no longer makes a kick look unlike itself). The filter runs from
// a little before each stretch it is asked for.
constexpr double matchTopHz = 5000.0;
constexpr double matchWarmMs = 1.0;
constexpr float bandRiseShare = 0.3f;
constexpr double bandLeadMs = 0.32;  // the most a kick's first sample lies before that rise
constexpr float ringShare = 0.8f;    // of a hat's ring before that: a kick's start stands above it
// The detection band's floor: a kick's first milliseconds sound above it, while the tail of the
// kick before (lower) does not; its top (a setting) keeps hat bleed out.
constexpr double bandBottomHz = 150.0;

int samplesFor (double ms, double rate) noexcept { return std::max (1, (int) std::lround (ms * rate / 1000.0)); }

// Written without a branch (NaN and infinities fail the magnitude test), so it runs wide.
float finiteOrZero (float v) noexcept
{
    const auto clamped = std::min (std::max (v, -4.0f), 4.0f);
    return std::abs (v) <= std::numeric_limits<float>::max() ? clamped : 0.0f;
}
} // namespace

void TriggerDetector::prepare (double sampleRate)
{
    rate = sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : 44100.0;
    window = std::min (samplesFor (windowMs, rate), KickTemplate::capacity);
    lagRange = samplesFor (lagMs, rate);
    decimation = std::max (1, (int) std::lround (rate / 11025.0));
    latency = window - 1 + lagRange + decimation - 1;
    searchBack = samplesFor (searchBackMs, rate);
    quietRun = samplesFor (quietRunMs, rate);
    matchWarm = samplesFor (matchWarmMs, rate);
    for (auto& f : matchTop)
        f.design (rate, std::min (matchTopHz, 0.4 * rate), false);

    decimator.design (decimation);
    // The bound by the band's rise allows for the band arriving later through the decimator
    // than it would through a plain average of each group.
    bandLead = samplesFor (bandLeadMs, rate) + (decimator.length() - decimation) / 2;

    // A chunk is heard whole before its groups are judged, so the rings hold one more chunk.
    size_t size = 1;
    while (size < (size_t) (searchBack + window + 2 * lagRange + matchWarm + 16 + inputChunk))
        size <<= 1;
    wide.assign (size, 0.0f);
    band.assign (size, 0.0f);
    mask = (std::int64_t) size - 1;
    scratch.assign ((size_t) (window + 2 * lagRange + 1), 0.0f);
    input.assign ((size_t) (inputCarry + inputChunk), 0.0f);
    wideCarry = std::max (decimator.length() - 1, inputCarry);
    wideRun.assign ((size_t) (wideCarry + inputChunk), 0.0f);
    groupLevel.assign ((size_t) inputChunk, 0.0);
    groupEnv.assign ((size_t) inputChunk, 0.0);
    groupPower.assign ((size_t) inputChunk, 0.0);
    recent.assign ((size_t) (recentCapacity * window), 0.0f);

    if (! kick.usableAt (rate, window))
        kick = {};
    appliedBandHz = -1.0f;
    dcCoef = (float) std::exp (-2.0 * 3.14159265358979323846 * dcBlockHz / rate);
    bandBottom.design (rate / decimation, bandBottomHz, true);
    applySettings();
    reset();
}

void TriggerDetector::reset() noexcept
{
    std::fill (wide.begin(), wide.end(), 0.0f);
    std::fill (band.begin(), band.end(), 0.0f);
    std::fill (input.begin(), input.end(), 0.0f);
    std::fill (wideRun.begin(), wideRun.end(), 0.0f);
    groupFill = 0;
    bandBottom.clear();
    bandTop.clear();
    now = lastOnset = commitAt = searchFloor = 0;
    heardHit = false;
    state = State::armed;
    env = armedMin = floorPower = heldPeak = 0.0;
    recentCount = recentNext = 0;
    blockBandPeak = 0.0f;
}

void TriggerDetector::setSettings (const TriggerSettings& s) noexcept
{
    settings = s;
    applySettings();
}

void TriggerDetector::applySettings() noexcept
{
    const auto bandRate = rate / decimation;
    const auto hz = std::clamp (std::isfinite (settings.bandHz) ? settings.bandHz : 2000.0f, 400.0f,
                                (float) std::min (5000.0, 0.4 * bandRate));
    if (hz != appliedBandHz)
    {
        bandTop.design (bandRate, hz, false);
        appliedBandHz = hz;
    }
    const auto db = std::clamp (std::isfinite (settings.thresholdDb) ? settings.thresholdDb : -36.0f, -80.0f, 0.0f);
    thresholdLin = std::pow (10.0, db / 20.0);
    const auto ms = std::clamp (std::isfinite (settings.retriggerMs) ? settings.retriggerMs : 40.0f, 5.0f, 1000.0f);
    retrigger = (std::int64_t) std::lround (ms * rate / 1000.0);
    releaseCoef = std::exp (-1.0 / (releaseMs * 0.001 * bandRate));
    floorCoef = std::exp (-1.0 / (floorMs * 0.001 * bandRate));
}

void TriggerDetector::setTemplate (const KickTemplate& t) noexcept
{
    kick = t.usableAt (rate, window) ? t : KickTemplate {};
}

float TriggerDetector::velocityFor (float level) const noexcept
{
    const auto thresholdDb = 20.0 * std::log10 (thresholdLin);
    const auto levelDb = 20.0 * std::log10 (std::max ((double) level, 1.0e-9));
    const auto span = std::max (-thresholdDb, 1.0);
    const auto follow = std::clamp ((levelDb - thresholdDb) / span, 0.0, 1.0);
    const auto d = std::clamp ((double) settings.dynamics, 0.0, 1.0);
    const auto v = 1.0 - d + d * follow;
    return (float) std::clamp (v, (double) std::clamp (settings.minVelocity, 0.0f, 1.0f), 1.0);
}

// Back from the loudest wide sample before the band's crossing to the start of the quiet stretch
// in front of it, then down the hit's first rise to where it leaves the floor: the onset is the
// first sample of the hit itself, not where the band happened to pass the threshold.
std::int64_t TriggerDetector::findOnset (std::int64_t crossing) const noexcept
{
    auto start = std::max<std::int64_t> (crossing - searchBack, 0);
    if (heardHit)
        start = std::max (start, lastOnset + window);
    start = std::max (start, searchFloor);
    start = std::min (start, crossing);

    auto peak = 0.0f;
    auto at = crossing;
    for (auto i = crossing; i >= start; --i)
    {
        const auto v = std::abs (wide[(size_t) (i & mask)]);
        if (v > peak)
        {
            peak = v;
            at = i;
        }
    }

    const auto floorLevel = (float) std::sqrt (floorPower);
    const auto quiet = std::min (std::max (0.05f * peak, 3.0f * floorLevel), 0.5f * peak);
    auto onset = at;
    int run = 0;
    for (auto i = at; i >= start; --i)
    {
        if (std::abs (wide[(size_t) (i & mask)]) >= quiet)
        {
            onset = i;
            run = 0;
        }
        else if (++run >= quietRun)
            break;
    }

    const auto noise = std::max (1.5f * floorLevel, 1.0e-6f);
    while (onset > start)
    {
        const auto before = std::abs (wide[(size_t) ((onset - 1) & mask)]);
        if (before <= noise || before > std::abs (wide[(size_t) (onset & mask)]))
            break;
        --onset;
    }
    return onset;
}

void TriggerDetector::copyAttack (std::int64_t start, int length, float* into) const noexcept
{
    auto top = matchTop;
    for (auto& f : top)
        f.clear();
    auto before = 0.0f;
    for (auto i = start - matchWarm; i < start + length; ++i)
    {
        const auto x = wide[(size_t) (i & mask)];
        const auto slope = x - before;
        before = x;
        const auto y = (float) top[1].step (top[0].step (slope));
        if (i >= start)
            into[i - start] = y;
    }
}

void TriggerDetector::copyWindow (std::int64_t start, float* into) const noexcept
{
    copyAttack (start, window, into);
}

// The best likeness to the template within a few samples of the onset; the onset moves there.
// The span around it is copied out once, and its energy slides along with the start.
float TriggerDetector::bestMatch (std::int64_t& onset) const noexcept
{
    const auto first = std::max<std::int64_t> (onset - lagRange, 0);
    const auto last = std::min<std::int64_t> (onset + lagRange, now - window + 1);
    if (last < first)
        return -1.0f;

    auto* span = const_cast<float*> (scratch.data());
    const auto spanLength = (int) (last - first) + window;
    copyAttack (first, spanLength, span);

    auto energy = 0.0;
    for (int i = 0; i < window; ++i)
        energy += (double) span[i] * span[i];

    auto best = -2.0f;
    auto bestOnset = onset;
    for (int k = 0; first + k <= last; ++k)
    {
        if (k > 0)
            energy = std::max (0.0, energy + (double) span[k + window - 1] * span[k + window - 1]
                                        - (double) span[k - 1] * span[k - 1]);
        const auto m = kicktemplate::matchWithEnergy (kick, span + k, energy);
        if (m > best)
        {
            best = m;
            bestOnset = first + k;
        }
    }
    onset = bestOnset;
    return std::max (best, -1.0f);
}

float TriggerDetector::bandPeak (std::int64_t start) const noexcept
{
    auto peak = 0.0f;
    for (int i = 0; i < window; ++i)
        peak = std::max (peak, std::abs (band[(size_t) ((start + i) & mask)]));
    return peak;
}

// A hat ringing over the kick's start holds the wide signal above its quiet floor, and the
// onset walks back into the hat; the band rises only with the kick, which bounds the onset.
// Bounded, the onset is looked for forward from the bound instead, and never in the hat's own
// ring: it is the first sample standing out of the ring heard just before the bound, taken
// down its rise.
std::int64_t TriggerDetector::boundByBandRise (std::int64_t onset) const noexcept
{
    auto peak = 0.0f;
    for (auto i = onset; i <= now; ++i)
        peak = std::max (peak, std::abs (band[(size_t) (i & mask)]));
    auto rise = onset;
    for (auto i = onset; i <= now; ++i)
        if (std::abs (band[(size_t) (i & mask)]) >= bandRiseShare * peak)
        {
            rise = i;
            break;
        }
    const auto bound = rise - bandLead;
    if (onset >= bound)
        return onset;

    const auto level = [this] (std::int64_t i) { return std::abs (wide[(size_t) (i & mask)]); };
    auto ring = 0.0f;
    for (auto i = bound - quietRun; i < bound; ++i)
        ring = std::max (ring, level (i));
    for (auto i = bound; i <= rise; ++i)
        if (level (i) > ringShare * ring)
        {
            while (i > bound && level (i - 1) < level (i))
                --i;
            return i;
        }
    return bound;
}

bool TriggerDetector::judge (TriggerHit& hit) noexcept
{
    if (bandPeak (hit.onset) < thresholdLin)
        return false;
    if (kick.usableAt (rate, window))
    {
        hit.match = bestMatch (hit.onset);
        const auto needed = 0.95f - 0.3f * std::clamp (settings.sensitivity, 0.0f, 1.0f);
        if (hit.match < needed)
            return false;
    }
    hit.level = bandPeak (hit.onset);
    if (hit.level < thresholdLin)
        return false;
    hit.velocity = velocityFor (hit.level);

    copyWindow (hit.onset, recent.data() + (size_t) (recentNext * window));
    recentLevel[recentNext] = hit.level;
    recentNext = (recentNext + 1) % recentCapacity;
    recentCount = std::min (recentCount + 1, recentCapacity);
    return true;
}

KickTemplate TriggerDetector::learnFromRecentHits() const noexcept
{
    const float* windows[recentCapacity] {};
    for (int i = 0; i < recentCount; ++i)
        windows[i] = recent.data() + (size_t) (i * window);
    return kicktemplate::learn (windows, recentLevel, recentCount, window, rate);
}

void TriggerDetector::copyRecentWindow (int back, float* into) const noexcept
{
    if (back < 0 || back >= recentCount)
        return;
    const auto i = (recentNext - 1 - back + recentCapacity) % recentCapacity;
    std::copy_n (recent.data() + (size_t) (i * window), window, into);
}

// Hears n new input samples (at input[inputCarry]): their wide signal into the ring, and for
// each group ending among them the band's level and envelope and the mean wide power; returns
// how many groups ended.
int TriggerDetector::hearChunk (int n) noexcept
{
    // The DC removal (a one-pole high pass) unrolled four samples deep: each output leans on the
    // one four back, not on the one before, so four run side by side.
    const auto* x = input.data() + inputCarry;
    auto* w = wideRun.data() + wideCarry;
    const auto c = dcCoef, c2 = c * c, c3 = c2 * c, c4 = c2 * c2;
    for (int i = 0; i < n; ++i)
        w[i] = (x[i] - x[i - 1]) + c * (x[i - 1] - x[i - 2]) + c2 * (x[i - 2] - x[i - 3]) + c3 * (x[i - 3] - x[i - 4])
               + c4 * w[i - 4];

    const auto at = (size_t) (now & mask);
    const auto first = std::min ((size_t) n, wide.size() - at);
    std::copy_n (w, first, wide.data() + at);
    std::copy_n (w + first, (size_t) n - first, wide.data());

    // The band is heard at a fraction of the rate (its top lies far below it), one step for each
    // group of samples; the onset is still found in the wide signal, to the sample.
    auto bottom = bandBottom, top = bandTop;
    auto envelope = env;
    int groups = 0;
    for (auto p = decimation - 1 - groupFill; p < n; p += decimation)
    {
        auto power = 0.0;
        for (int i = 1 - decimation; i <= 0; ++i)
            power += (double) w[p + i] * w[p + i];
        const auto b = top.step (bottom.step (decimator.at (w + p)));
        const auto end = now + p;
        for (int i = 0; i < decimation; ++i)
            band[(size_t) ((end - i) & mask)] = (float) b;
        const auto a = std::abs (b);
        envelope = std::max (a, envelope * releaseCoef);
        groupLevel[(size_t) groups] = a;
        groupEnv[(size_t) groups] = envelope;
        groupPower[(size_t) groups] = power / decimation;
        ++groups;
    }
    bandBottom = bottom;
    bandTop = top;
    env = envelope;
    groupFill = (groupFill + n) % decimation;

    std::copy (wideRun.data() + n, wideRun.data() + n + wideCarry, wideRun.data());
    std::copy (input.data() + n, input.data() + n + inputCarry, input.data());
    return groups;
}

int TriggerDetector::process (const float* const* channels, int numChannels, int numSamples, TriggerHit* hits,
                              int maxHits) noexcept
{
    int found = 0;
    auto blockPeak = 0.0;
    if (wide.empty())
        return 0;

    const auto riseRatio = 3.0 - 2.0 * std::clamp ((double) settings.sensitivity, 0.0, 1.0);
    const auto rearm = 0.25 + 0.5 * std::clamp ((double) settings.sensitivity, 0.0, 1.0);

    const auto scale = numChannels > 0 ? 1.0f / (float) numChannels : 0.0f;
    auto* const mono = input.data() + inputCarry;
    for (int chunk = 0; chunk < numSamples; chunk += inputChunk)
    {
        // The channels are averaged a chunk at a time, in one pass the processor runs wide.
        const auto n = std::min (inputChunk, numSamples - chunk);
        std::fill_n (mono, n, 0.0f);
        for (int c = 0; c < numChannels; ++c)
        {
            const auto* from = channels[c] + chunk;
            for (int i = 0; i < n; ++i)
                mono[i] += finiteOrZero (from[i]);
        }
        for (int i = 0; i < n; ++i)
            mono[i] *= scale;

        // A constant input from the very first sample is taken as having always been there, so
        // an offset does not start with a step the band would hear as a hit.
        if (now == 0)
            std::fill_n (input.data(), inputCarry, mono[0]);

        const auto chunkStart = now;
        const auto firstEnd = decimation - 1 - groupFill;
        const auto groups = hearChunk (n);

        // The running levels stay in locals over the chunk (the calls below would otherwise have
        // them stored and loaded again at every group); findOnset reads the floor.
        auto quietest = armedMin, floor = floorPower, held = heldPeak;
        for (int g = 0; g < groups; ++g)
        {
            now = chunkStart + firstEnd + (std::int64_t) g * decimation;
            const auto a = groupLevel[(size_t) g];
            const auto envelope = groupEnv[(size_t) g];
            blockPeak = std::max (blockPeak, a);

            if (state == State::armed)
            {
                floor = floor * floorCoef + groupPower[(size_t) g] * (1.0 - floorCoef);
                quietest = std::min (quietest, envelope);
                if (a >= thresholdLin && a >= quietest * riseRatio)
                {
                    floorPower = floor;
                    pending = {};
                    pending.onset = findOnset (now);

                    // Bounded once its first window is heard, and never before half a window
                    // of the band after its crossing: an onset found far back (in a hat's
                    // burst) would have it bounded by the band's rise before the kick's band
                    // peak, of which that rise is a share, was heard at all.
                    commitAt = std::max ({ now, pending.onset + latency, now + window / 2 });
                    bounded = false;
                    state = State::pending;
                }
            }

            if (state == State::pending)
            {
                if (now >= commitAt && ! bounded)
                {
                    // Bounded once its first window is heard; judged once the window from the
                    // bounded onset is heard too.
                    bounded = true;
                    pending.onset = boundByBandRise (pending.onset);
                    commitAt = std::max (now, pending.onset + latency);
                }
                if (now >= commitAt)
                {
                    held = a;
                    if (judge (pending))
                    {
                        lastOnset = pending.onset;
                        heardHit = true;
                        if (found < maxHits)
                            hits[found++] = pending;
                        state = State::holding;
                    }
                    else
                    {
                        // Not a kick: listen on at once, for a rise above the level it leaves
                        // behind. Measured from before it, a snare ringing on for a quarter of a
                        // second would be a fresh rise every few milliseconds, each one matched.
                        state = State::armed;
                        quietest = envelope;
                        searchFloor = pending.onset + quietRun;
                    }
                }
            }
            else if (state == State::holding)
            {
                held = std::max (held, a);
                if (envelope < held * rearm && (! heardHit || now - lastOnset >= retrigger))
                {
                    state = State::armed;
                    quietest = envelope;
                }
            }
        }
        armedMin = quietest;
        floorPower = floor;
        heldPeak = held;
        now = chunkStart + n;
    }
    blockBandPeak = (float) blockPeak;
    return found;
}
