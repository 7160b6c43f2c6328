#pragma once
// What the window's controls show after a run of passes, without a window:
// each pass's view is put on a map of control states the way the applier
// puts it on the widgets (an unset property stays as it was), so that a
// display that keeps the previous pass's text can be tested.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "refresh/form_view.h"

namespace station::test {

struct ShownControl {
  std::optional<std::string> text;
  std::optional<platform::Color> color;
  std::optional<platform::Color> font_color;
  std::optional<bool> enabled;
  std::optional<bool> shown;
  std::optional<int> selected;
  std::optional<int> position;
};

class ShownControls {
 public:
  void Apply(const FormView& view) {
    for (const ControlWrite& w : view.Writes()) {
      ShownControl& c = controls_[w.name];
      if (w.text) c.text = w.text;
      if (w.color) c.color = w.color;
      if (w.font_color) c.font_color = w.font_color;
      if (w.enabled) c.enabled = w.enabled;
      if (w.shown) c.shown = w.shown;
      if (w.selected) c.selected = w.selected;
      if (w.position) c.position = w.position;
    }
  }
  // The state of a control; all unset when no pass touched it.
  const ShownControl& operator[](std::string_view name) const {
    static const ShownControl none;
    const auto it = controls_.find(std::string(name));
    return it == controls_.end() ? none : it->second;
  }
  std::string Text(std::string_view name) const { return (*this)[name].text.value_or("<unset>"); }

 private:
  std::map<std::string, ShownControl> controls_;
};

}  // namespace station::test
