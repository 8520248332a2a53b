#pragma once
// The one way the program speaks to the user: a modal box with the text, a
// single OK button and the title "Varenko". Tests replace the box through
// setMessageHandler, so they can read each message and answer it at once.

#include <QString>

#include <functional>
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
ShowMessage messenger(QWidget* parent);

// A text of the field texts or the line arithmetic (UTF-8), as the windows show it.
QString toQString(std::string_view text);

}  // namespace varenko::ui
