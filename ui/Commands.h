#pragma once
// How a command of a window runs: its faults end it with one message
// (ui/Messages.h), its long steps show the wait cursor, and the number texts
// it shows take the user's decimal separator.

#include <functional>
#include <string>

class QWidget;

namespace varenko::ui {

// Runs a command. A Fault ends it at the step that met it, with one message
// naming the cause; what the command wrote before stays; std::bad_alloc is
// the fault OutOfMemory. Returns false then, and also, with no message, when
// the user cancelled it (Cancelled, core/Fault.h).
bool runCommand(QWidget* parent, const std::function<void()>& command);

// The wait cursor, for as long as a long step of a command runs.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The decimal separator of the user's locale, as the number texts take it.
std::string decimalSeparator();

}  // namespace varenko::ui
