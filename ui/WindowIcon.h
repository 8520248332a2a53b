#pragma once
// What the program shows of itself: its name, the title of its message
// boxes, and its icon.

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

}  // namespace varenko::ui
