#pragma once
#include <span>

#include "ui/Layout.h"

namespace varenko::ui {

// The controls of the main window, one row each.
std::span<const Row> form1Layout();

}  // namespace varenko::ui
