#pragma once
// The control groups of this process, for the limits they set on it (the
// usable cores, the memory budget). Linux only: elsewhere there are none.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace varenko {

// Calls visit(dir, v2) for the folder of this process's cgroup and of each
// of its ancestors, in every hierarchy that may hold the controller: cgroup
// v2 (mounted at /sys/fs/cgroup or /sys/fs/cgroup/unified, v2 = true) and
// the v1 hierarchies that list it, under /sys/fs/cgroup/ at each of the mount
// names given (v2 = false). A path that is not visible (a cgroup namespace)
// is walked up to the mount point, which then is the process's own cgroup.
// Nothing is called where the system has no cgroups.
void forEachControlGroup(std::string_view controller, std::initializer_list<std::string_view> v1Mounts,
                         const std::function<void(const std::string& dir, bool v2)>& visit);

}  // namespace varenko
