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

// glibc gives each allocating thread an arena of its own, each reserving
// 64 MiB of address space, which a limit may refuse by chance. Only two of
// the program's threads allocate often: one arena serves up to 8 cores.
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
