#pragma once

// What detection found in a slot's sample. A confidence below 0.4 means "unpitched".
struct SlotAnalysis
{
    int onset = 0;
    double pitchHz = 0.0;
    double confidence = 0.0;
};
