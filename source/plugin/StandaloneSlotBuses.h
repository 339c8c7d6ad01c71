#pragma once

// Message thread, before the Standalone makes its processor: whether that processor offers
// the slots' own output buses (the Standalone's option of a JACK port pair per layer).
void offerSlotBusesInTheStandalone (bool offered) noexcept;

// Any thread: what the Standalone asked for; off unless asked.
bool slotBusesOfferedInTheStandalone() noexcept;
