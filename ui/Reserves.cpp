#include "ui/Reserves.h"

#include <QtGlobal>
#if QT_CONFIG(thread)
#include <QThreadPool>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/Team.h"

namespace varenko::ui {

// glibc gives each thread that allocates an arena of its own, up to 8 per
// processor, and each arena reserves 64 MiB: at start, with four threads of
// the toolkit, that was 256 MB, more than half of the program's address
// space. Worse, whether a new thread's arena can be had under a limit
// depends on where the system places it, so 64 MiB of the headroom the
// memory budget has just read could vanish by chance. Only the window's
// thread and the toolkit's event reader allocate often; the sampling and
// drawing threads take a few blocks a plot. So one arena serves up to 8
// usable cores and two serve more.
void keepArenasSmall(unsigned cores) {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, cores > 8 ? 2 : 1);
#else
    (void)cores;
#endif
}

// The toolkit scales and converts images on its pool, whose threads would
// otherwise take the system's 8 MiB stacks. A toolkit without threads (the
// browser's) has no pool.
void keepToolkitThreadsSmall(unsigned cores) {
#if QT_CONFIG(thread)
    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(cores));
    QThreadPool::globalInstance()->setStackSize(static_cast<uint>(varenko::stepStack));
#else
    (void)cores;
#endif
}

}  // namespace varenko::ui
