#pragma once
#include <QIcon>

namespace varenko::ui {

// Makes the pictures compiled into the program (diagram, icons) available;
// safe to call more than once.
void loadResources();

// The program's icon in every size it ships.
QIcon programIcon();

}  // namespace varenko::ui
