#include "metering/MeterBallistics.h"

#include <algorithm>
#include <cmath>

void MeterBallistics::update (float peakMagnitude, double now) noexcept
{
    // A clock that goes back (a test's, or a wrapped counter) counts as no time passing.
    const auto elapsed = (float) std::max (0.0, now - lastUpdate);
    lastUpdate = now;

    const auto peakDb = peakMagnitude > 0.0f ? std::max (floorDb, 20.0f * std::log10 (peakMagnitude)) : floorDb;
    barDb = std::max (peakDb, std::max (floorDb, barDb - fallDbPerSecond * elapsed));

    if (peakDb >= holdDb)
    {
        holdDb = peakDb;
        holdSetAt = now;
    }
    else if (now - holdSetAt > holdSeconds)
    {
        const auto fallingFor = (float) std::min ((double) elapsed, now - holdSetAt - holdSeconds);
        holdDb = std::max ({ floorDb, barDb, holdDb - fallDbPerSecond * fallingFor });
    }
}
