#pragma once
// The layout table of the enlarged view Form2.

#include <span>

#include "ui/Layout.h"

namespace varenko::ui {

// Every control of Form2, one row each, with the decoration lines of its plot
// right after the plot and the controls that the plot covers at the end.
std::span<const Row> form2Layout();

}  // namespace varenko::ui
