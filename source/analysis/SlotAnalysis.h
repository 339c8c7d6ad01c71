#pragma once

// What detection found in a slot's sample. A confidence below 0.4 means "unpitched".
struct SlotAnalysis
{
    int onsetSample = 0;         // first sample of the hit, at the sample's own rate
    double pitchHz = 0.0;        // fundamental as recorded (the slot's tune not applied); 0 when none
    double pitchConfidence = 0.0;
};
