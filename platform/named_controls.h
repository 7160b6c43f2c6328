#pragma once
// The main window's controls by object name, as core code reaches them
// (the settings file, program files), with the toolkit's behaviour when
// code sets them:
// - setting a check box's state runs its click handler when the state
//   changes; setting a radio button on clears the others of its group and
//   runs its click handler, setting it off runs nothing;
// - setting a list's item index runs no handler, and an index outside the
//   items selects nothing (-1).
// A name that names no control of the right kind reads as empty, clear or
// -1 and takes nothing.

#include <string>

#include "platform/language.h"

namespace platform {

class INamedControls {
 public:
  virtual ~INamedControls() = default;
  virtual std::string EditText(const std::string& name) const = 0;
  virtual void SetEditText(const std::string& name, const std::string& text) = 0;
  virtual bool Checked(const std::string& name) const = 0;
  virtual void SetChecked(const std::string& name, bool checked) = 0;
  virtual int ItemIndex(const std::string& name) const = 0;
  virtual void SetItemIndex(const std::string& name, int index) = 0;
  // Text of the selected item; "" when nothing is selected.
  virtual std::string ItemText(const std::string& name) const = 0;
};

// The interface language the language selector ComboBLang selects.
inline UiLanguage SelectedUiLanguage(const INamedControls& controls) {
  return UiLanguageFromSelector(controls.ItemText("ComboBLang"));
}

}  // namespace platform
