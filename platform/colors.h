#pragma once
// Colours as the system stores and compares them: a 32-bit value 0x00BBGGRR
// (red in the low byte), the form kept in Settings.bin. A value with the
// high bit set is a system colour (the desktop's window or button face
// colour), whose RGB the form layer takes from the current palette
// (app/palette.h).

#include <cstdint>

namespace platform {

struct Color {
  std::uint32_t value = 0;

  static constexpr Color Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return Color{static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
                 (static_cast<std::uint32_t>(blue) << 16)};
  }
  // The colour integer as the settings file holds it (system colours are
  // negative there).
  static constexpr Color FromInt(std::int32_t v) { return Color{static_cast<std::uint32_t>(v)}; }
  constexpr std::int32_t ToInt() const { return static_cast<std::int32_t>(value); }

  constexpr bool IsSystem() const { return (value & 0x80000000u) != 0; }
  // Index of a system colour (0x0F for the button face).
  constexpr std::uint32_t SystemIndex() const { return value & 0xFFu; }
  // Components of an RGB colour (meaningless for a system colour).
  constexpr std::uint8_t Red() const { return static_cast<std::uint8_t>(value & 0xFFu); }
  constexpr std::uint8_t Green() const { return static_cast<std::uint8_t>((value >> 8) & 0xFFu); }
  constexpr std::uint8_t Blue() const { return static_cast<std::uint8_t>((value >> 16) & 0xFFu); }

  friend constexpr bool operator==(Color, Color) = default;
};

// System colours.
inline constexpr Color clWindow{0x80000005u};   // background of edits and lists
inline constexpr Color clWindowText{0x80000008u};  // text of windows, labels and edits
inline constexpr Color clBtnFace{0x8000000Fu};  // button faces; the panels' design colour

// Named colours.
inline constexpr Color clBlack{0x00000000u};
inline constexpr Color clGreen{0x00008000u};
inline constexpr Color clLime{0x0000FF00u};
inline constexpr Color clYellow{0x0000FFFFu};
inline constexpr Color clRed{0x000000FFu};
inline constexpr Color clBlue{0x00FF0000u};
inline constexpr Color clFuchsia{0x00FF00FFu};
inline constexpr Color clGray{0x00808080u};

// Light red of a rejected input field.
inline constexpr Color InvalidFieldColor = Color::Rgb(255, 175, 175);

}  // namespace platform
