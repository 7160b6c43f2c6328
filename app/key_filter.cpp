/*
 * Decides per typed character whether a numeric edit's filter keeps it, and names each filter as
 * the form binds it.
 */
#include "app/key_filter.h"

namespace station {

bool KeyFilterKeeps(KeyFilter filter, char32_t ch) {
  // Backspace and digits pass every filter before the switch looks at it.
  if (ch == kBackspace) return true;
  if (ch >= U'0' && ch <= U'9') return true;
  switch (filter) {
    case KeyFilter::Digits: return false;
    case KeyFilter::DigitsPoint: return ch == U'.';
    case KeyFilter::DigitsMinusPoint: return ch == U'.' || ch == U'-';
  }
  return false;
}

const char* KeyFilterName(KeyFilter filter) {
  switch (filter) {
    case KeyFilter::Digits: return "Edit_KeyPress";
    case KeyFilter::DigitsPoint: return "Edit_KeyPress_Point";
    case KeyFilter::DigitsMinusPoint: return "Edit_KeyPress_Mns";
  }
  return "";
}

}  // namespace station
