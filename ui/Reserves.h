// Small, known reserves of address space, so that the program starts and
// works under a limit of it (a managed desktop's or a container's). The
// program and its tests set them up the same way.
#pragma once

namespace varenko::ui {

// Before any thread is started (before the QApplication): at most one or
// two malloc arenas.
void keepArenasSmall(unsigned cores);

// Once the QApplication exists: the toolkit's own pool of threads gets the
// usable cores and the program's small stacks.
void keepToolkitThreadsSmall(unsigned cores);

}  // namespace varenko::ui
