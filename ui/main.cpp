#include <QApplication>
#include <QStyleFactory>
#include <QThreadPool>

#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/Nuclei.h"
#include "core/Squadra.h"
#include "ui/CloseRequests.h"
#include "ui/Form1/Form1.h"
#include "ui/WindowIcon.h"

namespace {

// Small, known reserves of address space, so that the program starts and
// works under a limit of it (a managed desktop's or a container's). glibc
// gives each thread that allocates an arena of its own, up to 8 per
// processor, and each arena reserves 64 MiB: at start, with four threads of
// the toolkit, that was 256 MB, more than half of the program's address
// space. Only the window's thread and the toolkit's event reader allocate
// often; the sampling and drawing threads take a few blocks a plot. So one
// arena serves up to 8 usable cores and two serve more. The toolkit's own
// pool of threads (used to scale and convert images) gets the usable cores
// and the program's small stacks rather than the system's 8 MiB.
void keepArenasSmall(unsigned cores) {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, cores > 8 ? 2 : 1);
#else
    (void)cores;
#endif
}

void keepToolkitThreadsSmall(unsigned cores) {
    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(cores));
    QThreadPool::globalInstance()->setStackSize(static_cast<uint>(varenko::pilaPasso));
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned cores = varenko::nucleiUtilizzabili();
    keepArenasSmall(cores);  // before any thread is started
#if defined(Q_OS_WIN)
    // On Windows the letters are drawn by FreeType, as on Linux: under Wine the
    // native engines drew the carried Liberation Sans Bold with the regular
    // face's strokes. (QT_QPA_PLATFORM, where set, still chooses.)
    std::vector<char*> arguments(argv, argv + argc);
    char platformOption[] = "-platform", freetype[] = "windows:fontengine=freetype";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        arguments.insert(arguments.begin() + 1, {platformOption, freetype});
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    QApplication app(count, arguments.data());
#else
    QApplication app(argc, argv);
#endif
    keepToolkitThreadsSmall(cores);
    QApplication::setApplicationName(varenko::ui::programName());
    QApplication::setApplicationVersion(QStringLiteral(VARENKO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("varenko"));
    // One look on every desktop, the one the layout was checked with.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(varenko::ui::programIcon());
    // The letters the layout was made with, whatever fonts the system has.
    varenko::ui::loadFonts();
    // The program ends when the main window closes, even with the enlarged view open.
    QApplication::setQuitOnLastWindowClosed(false);

    varenko::ui::Form1 form1;
    QObject::connect(&form1, &varenko::ui::Form1::exitRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    // SIGTERM and a log-out end it as "Esci" does, also during a long plot.
    varenko::ui::closeOnTerminate(&form1);
    form1.show();
    return app.exec();
}
