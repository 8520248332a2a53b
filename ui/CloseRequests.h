#pragma once
// The requests to end the program that come from outside its windows: the
// system's request to terminate (SIGTERM) and the desktop's log-out. Each
// closes the main window, as "Esci" does; while a long command runs it is
// first stopped (ui/LongSteps.h), as a close of a window then is.
// On POSIX systems SIGTERM reaches the window's thread through a pipe the
// handler writes one byte into, read by a socket notifier. Windows has no
// SIGTERM: there the end of the session comes as commitDataRequest and the
// closing of the windows, and a console's close as a close event.

class QWidget;

namespace varenko::ui {

// Closes window, as its close button does, or, while a long command runs,
// stops the command and closes window once it has ended.
void requestClose(QWidget* window);

// From now on SIGTERM is requestClose(window) on the window's thread (for
// as long as window lives), and a log-out while a long command runs stops it
// and closes window.
void closeOnTerminate(QWidget* window);

}  // namespace varenko::ui
