#pragma once
// What a block of the refresh pass wants the window's controls to show, as
// plain values: each control is named by its component name, and every
// property left unset means "leave as it is". The core blocks fill a
// FormView; the form's applier (refresh/applier_form.h) puts it on the
// widgets, writing only what differs.
//
// Qt-free.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colors.h"
#include "program/step_texts.h"

namespace station {

struct ControlWrite {
  std::string name;  // the control's component name (its objectName)
  // The caption: of a label, button, check box or group box; of a page
  // (its tab); of the main window (its title); of a file dialog (its title).
  std::optional<std::string> text;
  // The filter of a file dialog, in the system's notation
  // ("Text (*.txt)|*.txt").
  std::optional<std::string> filter;
  std::optional<platform::Color> color;       // background
  std::optional<platform::Color> font_color;  // text
  std::optional<bool> enabled;
  std::optional<bool> shown;
  // The item texts of a list, by index. Items are replaced in place where
  // they differ; none is added or removed, and the selection stays.
  std::optional<std::vector<std::string>> items;
  // The selected item of a list, set after its items; selecting from code
  // runs no operator handler.
  std::optional<int> selected;
  // The position of a progress bar, kept within the bar's range.
  std::optional<int> position;
};

class FormView {
 public:
  // The write of a control, added on first use: a later block (or a later
  // step of one block) that sets the same property again overrides it, so a
  // pass puts each property on its widget at most once.
  ControlWrite& operator[](std::string_view name);
  // The write of a control, null when the view does not touch it.
  const ControlWrite* Find(std::string_view name) const;

  const std::vector<ControlWrite>& Writes() const { return writes_; }
  bool Empty() const { return writes_.empty(); }
  void Clear() { writes_.clear(); }

 private:
  std::vector<ControlWrite> writes_;
};

// Helpers for the many blocks that only set texts in the pass's language.

// A control and its caption in the two languages.
struct NamedCaption {
  std::string_view name;
  platform::Bilingual text;
};

// Sets the caption of each control in `lang`; nothing for platform::UiLanguage::None.
void SetCaptions(FormView& view, platform::UiLanguage lang, std::span<const NamedCaption> captions);

// The items of `texts` as a list's wanted items.
std::vector<std::string> ItemList(ItemTexts texts);

}  // namespace station
