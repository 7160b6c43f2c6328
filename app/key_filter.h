#pragma once
// The three key filters of the numeric edits. Each keeps the typed characters
// of its set and discards every other one, control characters other than
// backspace included. They look at single characters only: they neither count
// nor place points and minus signs, and text that reaches an edit other than
// by typing (pasted from the context menu, set by code) is not filtered.

namespace station {

enum class KeyFilter {
  Digits,            // Edit_KeyPress: "0" to "9", backspace
  DigitsPoint,       // Edit_KeyPress_Point: also "."
  DigitsMinusPoint,  // Edit_KeyPress_Mns: also "-" and "."
};

inline constexpr char32_t kBackspace = 0x08;

// True when the filter keeps the typed character.
bool KeyFilterKeeps(KeyFilter filter, char32_t ch);

// The filter's own name, as the form binds it.
const char* KeyFilterName(KeyFilter filter);

}  // namespace station
