#pragma once
// Colours the step rows are painted with (platform colour values).

#include "platform/colors.h"

namespace station::row_colors {

using RowColor = platform::Color;

// An accepted value.
using platform::clWindow;
// An empty optional value and a few accepted set values.
using platform::clYellow;
// A rejected value.
using platform::InvalidFieldColor;

}  // namespace station::row_colors
