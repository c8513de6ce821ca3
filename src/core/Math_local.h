// The random streams' arithmetic shared by Math.cpp and its tests.
#pragma once

#include <cstdint>

// The quotient of an accepted step by the divisor of a span, 0xFFFFFFFF / span, with a multiply
// instead of a division for spans up to 2^15: the step times the span over 2^32 lies below the
// quotient by less than span * (span + 1) / (0xFFFFFFFF - span), below a third, so the quotient
// is that estimate or the next number, the next when its multiple of the divisor is reached.
constexpr uint32_t QUOTIENT_ESTIMATE_SPAN_LIMIT = 1u << 15;
inline uint32_t stepQuotient(uint32_t step, uint32_t span, uint32_t divisor) {
    if (span > QUOTIENT_ESTIMATE_SPAN_LIMIT) {
        return step / divisor;
    }
    const uint32_t estimate = (uint32_t)(((uint64_t)step * span) >> 32);
    return estimate + ((uint64_t)step >= (uint64_t)(estimate + 1) * divisor ? 1u : 0u);
}
