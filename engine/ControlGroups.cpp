/*
 * Parses the process's cgroup membership line by line and turns each matching line into candidate
 * folders, deepest first, passed to the callback without checking that they exist.
 */
#include "engine/ControlGroups.h"

#if defined(__linux__)
#include <fstream>
#include <sstream>
#endif

namespace varenko {

void forEachControlGroup([[maybe_unused]] std::string_view controller,
                         [[maybe_unused]] std::initializer_list<std::string_view> v1Mounts,
                         [[maybe_unused]] const std::function<void(const std::string& dir, bool v2)>& visit) {
#if defined(__linux__)
    // The folder at path under root, then each of its ancestors.
    const auto climb = [&](const std::string& root, std::string path, bool v2) {
        // The test follows the visit, so the mount point is visited too: "/a/b" gives root/a/b,
        // root/a, root.
        for (;;) {
            visit(root + path, v2);
            if (path.empty() || path == "/") break;
            const auto slash = path.find_last_of('/');
            path = slash == std::string::npos ? std::string() : path.substr(0, slash);
        }
    };
    std::ifstream f("/proc/self/cgroup");
    std::string line;
    while (std::getline(f, line)) {
        // "hierarchy-id:controllers:path"
        const auto a = line.find(':');
        // Only the first two colons separate fields; later ones stay in the path.
        const auto b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos) continue;
        const std::string controllers = line.substr(a + 1, b - a - 1);
        const std::string path = line.substr(b + 1);
        // The v2 line reads "0::/path", with no controllers.
        if (line.compare(0, a, "0") == 0 && controllers.empty()) {
            climb("/sys/fs/cgroup", path, true);
            climb("/sys/fs/cgroup/unified", path, true);
        } else {
            std::stringstream list(controllers);
            std::string c;
            // Whole names are compared, so in "cpuset,cpu" a search for "cpu" matches only the
            // second.
            while (std::getline(list, c, ','))
                if (c == controller)
                    for (const std::string_view mount : v1Mounts)
                        climb("/sys/fs/cgroup/" + std::string(mount), path, false);
        }
    }
#endif
}

}  // namespace varenko
