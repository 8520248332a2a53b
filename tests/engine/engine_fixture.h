#pragma once
// What the engine tests share besides the core's lines: a budget that grants
// every test array.

#include <cstdint>

#include "engine/MemoryBudget.h"
#include "tests/core/core_fixture.h"

namespace varenko {

// Grants every array a test asks for: these tests are about the sampling,
// not the memory.
inline const FixedBudget ampleBudget{std::uint64_t{1} << 40};

}  // namespace varenko
