#pragma once
// The texts around the values the status views show: what a value label
// reads while its value is not known, and the units that follow a value
// (each begins with a blank; the Russian В and А are Cyrillic letters).
//
// Qt-free.

#include <string_view>

#include "program/step_texts.h"

namespace station {

inline constexpr std::string_view kUnknownValue = "?";

inline constexpr platform::Bilingual kVoltUnit{" V", " В"};
inline constexpr platform::Bilingual kAmpereUnit{" A", " А"};
inline constexpr platform::Bilingual kOhmUnit{" Ohm", " Ом"};
inline constexpr platform::Bilingual kWattUnit{" W", " Вт"};
// The degree sign and a Cyrillic Es, in both languages.
inline constexpr std::string_view kDegreesUnit = " \u00B0\u0421";
inline constexpr std::string_view kPercentUnit = " %";

}  // namespace station
