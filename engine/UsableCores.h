#pragma once
// How many cores this program may use: the one place that decides it. The
// sampler, the rasteriser and the long steps size their work by it, through
// the program's team of threads (engine/Team.h). The machine's processor
// count is not it: a desktop that pins the program, taskset, or a container
// with a CPU quota leaves fewer, and threads beyond them only take turns.

#include <optional>
#include <string>

namespace varenko {

// The cores this process may run on, at least 1, counted once (the question
// reads files): the fewest of the processors in its affinity mask
// (sched_getaffinity; on Windows the process affinity mask) and the CPU quota
// of its cgroup and of the cgroup's ancestors, rounded up (cpu.max of cgroup
// v2, cpu.cfs_quota_us / cpu.cfs_period_us of v1).
unsigned usableCores();

// The same, counted now rather than once.
unsigned countCores();

// The cores a cgroup quota allows, rounded up, from the text of cpu.max
// ("quota period", or "max period" for none); nothing for no quota or a text
// that is not one.
std::optional<unsigned> coresFromQuota(const std::string& cpuMax);

}  // namespace varenko
