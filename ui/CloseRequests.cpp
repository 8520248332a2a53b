#include "ui/CloseRequests.h"

#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

// SIGTERM reaches a program of the desktop; a page has no signals (and
// emscripten's pipe under a socket notifier ended the page at start).
#if defined(Q_OS_UNIX) && !defined(Q_OS_WASM)
#define VARENKO_WATCH_SIGTERM
#endif

#if defined(VARENKO_WATCH_SIGTERM)
#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include "ui/LongSteps.h"

namespace varenko::ui {

namespace {

#if defined(VARENKO_WATCH_SIGTERM)
// The pipe from the signal handler to the window's thread: read end, write end.
int terminatePipe[2] = {-1, -1};

void onTerminate(int) {
    // Only what a signal handler may do: one write, errno kept.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(terminatePipe[1], &byte, 1);
    errno = saved;
}

// The pipe and the handler, once for the program; false when the system
// gives no pipe (SIGTERM then ends the program as it did).
bool watchTerminate() {
    static const bool watching = [] {
        if (::pipe(terminatePipe) != 0) return false;
        for (const int fd : terminatePipe) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
        struct sigaction action = {};
        action.sa_handler = onTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        return ::sigaction(SIGTERM, &action, nullptr) == 0;
    }();
    return watching;
}
#endif

}  // namespace

void requestClose(QWidget* window) {
    if (!LongSteps::closeAfterCancel(window)) window->close();
}

void closeOnTerminate(QWidget* window) {
#if defined(VARENKO_WATCH_SIGTERM)
    if (watchTerminate()) {
        auto* notifier = new QSocketNotifier(terminatePipe[0], QSocketNotifier::Read, window);
        QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
            char bytes[64];
            while (::read(terminatePipe[0], bytes, sizeof bytes) > 0) {
            }
            requestClose(window);
        });
    }
#endif
#if QT_CONFIG(sessionmanager)
    // Outside a long command the program has nothing to save or stop, and
    // the session ends it; during one, the command is in the way.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, window,
                     [window](QSessionManager&) { LongSteps::closeAfterCancel(window); });
#endif
}

}  // namespace varenko::ui
