#pragma once
// What the program shows of itself: its name, the title of its message
// boxes, its icon, and the fonts it carries.

#include <QIcon>
#include <QString>

namespace varenko::ui {

// The program's name, as the build gives it (the project's name).
inline QString programName() { return QStringLiteral(VARENKO_NAME); }

// Makes the pictures compiled into the program (diagram, icons) available;
// safe to call more than once.
void loadResources();

// The program's icon in every size it carries: each picture under :/icons.
QIcon programIcon();

// Adds the fonts the program carries (Liberation Sans, regular and bold,
// under :/fonts) to the application's fonts, so the windows are laid out with
// the same letters whatever fonts the system has; safe to call more than
// once, after the QGuiApplication exists. Returns whether all of them loaded.
bool loadFonts();

}  // namespace varenko::ui
