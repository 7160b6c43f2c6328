/*
 * Holds a block's wanted control writes in one vector, in the order each control is first named.
 * operator[] finds a write by name or appends an empty one, while Find only looks and never adds.
 */
#include "refresh/form_view.h"

#include <algorithm>

namespace station {

ControlWrite& FormView::operator[](std::string_view name) {
  // Views hold a block's few dozen controls; a linear search is cheaper
  // than keeping an index.
  const auto it =
      std::find_if(writes_.begin(), writes_.end(), [name](const ControlWrite& w) { return w.name == name; });
  if (it != writes_.end()) return *it;
  // The appended write has every property unset. A reference from an earlier call may dangle once
  // a later call appends, so it should not be kept across calls.
  ControlWrite& w = writes_.emplace_back();
  w.name = std::string(name);
  return w;
}

const ControlWrite* FormView::Find(std::string_view name) const {
  const auto it =
      std::find_if(writes_.begin(), writes_.end(), [name](const ControlWrite& w) { return w.name == name; });
  return it != writes_.end() ? &*it : nullptr;
}

void SetCaptions(FormView& view, platform::UiLanguage lang, std::span<const NamedCaption> captions) {
  // With no language, no caption is written and no control is added to the view.
  if (lang == platform::UiLanguage::None) return;
  for (const NamedCaption& c : captions) view[c.name].text = std::string(c.text(lang));
}

std::vector<std::string> ItemList(ItemTexts texts) { return {texts.begin(), texts.end()}; }

}  // namespace station
