/*
 * Turns each line of /proc/self/cgroup that may hold the controller into walks from the process's
 * folder up to the mount point, passing every folder to the callback; an unreadable file yields no
 * calls.
 */
#include "core/Cgroup.h"

#if defined(__linux__)
#include <fstream>
#include <sstream>
#endif

namespace varenko {

void perOgniCgroup([[maybe_unused]] std::string_view controllore,
                   [[maybe_unused]] std::initializer_list<std::string_view> montaggiV1,
                   [[maybe_unused]] const std::function<void(const std::string& dir, bool v2)>& visita) {
#if defined(__linux__)
    // The folder at percorso under radice, then each of its ancestors.
    const auto risali = [&](const std::string& radice, std::string percorso, bool v2) {
        for (;;) {
            visita(radice + percorso, v2);
            // Tested after the visit, so the mount point is included: "/a/b" visits "/a/b", "/a"
            // and "", while "/" stops after one.
            if (percorso.empty() || percorso == "/") break;
            const auto barra = percorso.find_last_of('/');
            percorso = barra == std::string::npos ? std::string() : percorso.substr(0, barra);
        }
    };
    std::ifstream f("/proc/self/cgroup");
    std::string riga;
    while (std::getline(f, riga)) {
        // "hierarchy-id:controllers:path"
        const auto a = riga.find(':');
        // Without a first colon npos is passed on, since npos + 1 would wrap to 0 and search from
        // the start.
        const auto b = a == std::string::npos ? a : riga.find(':', a + 1);
        if (b == std::string::npos) continue;
        const std::string controllori = riga.substr(a + 1, b - a - 1);
        const std::string percorso = riga.substr(b + 1);
        if (riga.compare(0, a, "0") == 0 && controllori.empty()) {
            risali("/sys/fs/cgroup", percorso, true);
            risali("/sys/fs/cgroup/unified", percorso, true);
        } else {
            std::stringstream elenco(controllori);
            std::string c;
            // Whole names are compared, so "cpu" matches in "cpu,cpuacct" but not in "cpuset".
            while (std::getline(elenco, c, ','))
                if (c == controllore)
                    for (const std::string_view montaggio : montaggiV1)
                        risali("/sys/fs/cgroup/" + std::string(montaggio), percorso, false);
        }
    }
#endif
}

}  // namespace varenko
