#pragma once
// The one way the program speaks to the user: a modal box with the text, a
// single OK button and the title "Varenko". Tests replace the box through
// setMessageHandler, so they can read each message and answer it at once.

#include <QString>

#include <functional>
#include <string>
#include <string_view>

#include "texts/TestiCampi.h"

class QWidget;

namespace varenko::ui {

using MessageHandler = std::function<void(QWidget* parent, const QString& text)>;

// Shows text and returns once the user has closed the box.
void showMessage(QWidget* parent, const QString& text);

// Installs handler in place of the box (an empty one restores the box);
// returns the previous one.
MessageHandler setMessageHandler(MessageHandler handler);

// The checks of the field texts show their messages through this.
MostraMessaggio messenger(QWidget* parent);

// Runs a command. A Fault ends it at the step that met it, with one message
// naming the cause; what the command wrote before stays. Returns false then,
// and also, with no message, when the user cancelled it (ui/LongSteps.h).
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

// A text of the field texts or the line arithmetic (UTF-8), as the windows show it.
QString toQString(std::string_view text);

}  // namespace varenko::ui
