#pragma once
// Colours the step rows are painted with, as platform colour values
// 0x00BBGGRR; system colours carry 0xFF in the high byte.

#include <cstdint>

namespace station::row_colors {

using RowColor = std::uint32_t;

// The system window colour: an accepted value.
inline constexpr RowColor clWindow = 0xFF000005;
// Red 255, green 255, blue 0: an empty optional value and a few accepted
// set values.
inline constexpr RowColor clYellow = 0x0000FFFF;
// Light red (red 255, green 175, blue 175): a rejected value.
inline constexpr RowColor InvalidFieldColor = 0x00AFAFFF;

}  // namespace station::row_colors
