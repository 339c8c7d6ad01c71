#pragma once

#include "params/LiveParams.h"

#include <array>

// Which engine plays and cooks a recipe. The designed engine is the instrument's first sound,
// kept bit for bit for every recipe saved before the setting existed (they read the setting's
// default); the clean engine reads band-limited at every speed, drives and clips oversampled,
// glides its changes and holds the master under full scale with the safety limiter.
enum class EngineKind
{
    designed = 0,
    clean = 1
};

// Any thread.
inline EngineKind engineKind (const LiveParams& params) noexcept
{
    return params.get (GlobalKey::engine) > 0.5f ? EngineKind::clean : EngineKind::designed;
}

// Any thread: whether the master's safety limiter is switched on (it works in the clean engine).
inline bool safetyLimiterOn (const LiveParams& params) noexcept { return params.get (GlobalKey::safety) > 0.5f; }

// Where a new recipe (a new instance, a reset to default) starts away from the parameters'
// defaults: the defaults are what a recipe from before these settings reads.
struct NewRecipeValue
{
    GlobalKey key;
    float value;
};
inline constexpr std::array<NewRecipeValue, 2> newRecipeValues { { { GlobalKey::engine, 1.0f }, { GlobalKey::safety, 1.0f } } };
