#pragma once

// How the output bar moves, in decibels on the message thread's clock: it jumps up to every new
// peak and falls back at a steady rate, and a hold line stays at the highest peak for a moment
// before it falls too, so a short kick can be read after it has gone.
struct MeterBallistics
{
    static constexpr float floorDb = -60.0f;
    static constexpr double holdSeconds = 1.5;
    static constexpr float fallDbPerSecond = 24.0f;

    float barDb = floorDb;
    float holdDb = floorDb;
    double holdSetAt = 0.0;
    double lastUpdate = 0.0;

    // Message thread: takes in the highest magnitude seen since the last update, at `now` seconds.
    void update (float peakMagnitude, double now) noexcept;
    // Message thread: whether another update would still move the bar or the hold line.
    bool isMoving() const noexcept { return barDb > floorDb || holdDb > floorDb; }
};
