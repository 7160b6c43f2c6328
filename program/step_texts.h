#pragma once
// Every text of the step rows in English and Russian: the type, ESR period
// and ESR pulse lists, the unit lists with their factors, the captions, the
// current range items, and the list rewrite that brings a list to a language.
//
// Lists are rewritten item by item at their own index; items are never
// added or removed, so a selection (kept as an item index) survives a switch
// of language.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/language.h"
#include "program/compiled_program.h"

namespace station {

// A list of item texts; empty for platform::UiLanguage::None.
using ItemTexts = std::span<const std::string_view>;

// Number of items of a row's type list: 20, or 17 in rows 3, 45 and 48,
// which have no impulse items.
constexpr int TypeItemCount(int row) { return RowOffersImpulses(row) ? 20 : 17; }

// The type list of a row (20 or 17 items by the row number).
ItemTexts TypeListItems(platform::UiLanguage lang, int row);
// The step type an item index of a row's type list stands for; Nop for an
// index outside the list.
StepTypeCode TypeCodeOfItem(int row, int index);
// The type item text of a step type code (Nop for unknown codes).
std::string_view StepTypeText(StepTypeCode code, platform::UiLanguage lang);
// The step type a type combo's text names, in either language; nothing for
// any other text ("Nop" / "Нет" included: a Nop row goes by its index).
std::optional<StepTypeCode> StepTypeOfText(std::string_view text);
// True for the three impulse type texts in either language.
bool IsImpulseTypeText(std::string_view text);

// The ESR period list (index = EsrPeriodCode) and ESR pulse list
// (index = EsrPulseCode), 16 items each.
ItemTexts EsrPeriodItems(platform::UiLanguage lang);
ItemTexts EsrPulseItems(platform::UiLanguage lang);

// Caption of the 48 "for" labels.
inline constexpr platform::Bilingual kForCaption{"for", "на"};

// The unit lists of the value edits: 4 items each, with a factor per item
// index (an empty item has no factor and makes its value invalid).
enum class UnitList : std::uint8_t {
  Current,
  Power,
  Resistance,
  Voltage,
  Time,
  VoltageRate,
  CurrentRate,
  PowerRate,
  ResistanceRate,
};
inline constexpr int kUnitItemCount = 4;
ItemTexts UnitItems(UnitList list, platform::UiLanguage lang);
// Factor of item index 0..3 (0 for an empty item); 1 for no selection (-1)
// or any other index.
double UnitFactor(UnitList list, int index);

// Items of the current range combo of a Scanning U step by the master's
// model code (high range, low range; the same in both languages); empty for
// any other code, which leaves the items as they are.
ItemTexts CurrentRangeItems(std::uint8_t master_model);

// Design-time texts of the row controls that no pass rewrites or that a pass
// only rewrites once a language or a model is known.
// The current range label reads "Диапазон I:" in both languages.
inline constexpr std::string_view kCurrentRangeLabelCaption = "Диапазон I:";
// The form's current range items, written with the Cyrillic letter "А";
// they stand until a master's model is known.
inline constexpr std::string_view kDesignCurrentRangeItems[2] = {"150А", "40А"};
inline constexpr std::string_view kDuBoxCaption = "-dU";
inline constexpr std::string_view kEsrLabelCaption = "ESR:";
inline constexpr int kDesignEsrPeriodIndex = 3;  // "5s"
inline constexpr int kDesignEsrPulseIndex = 0;   // "5ms"
inline constexpr std::string_view kDesignEditText = "1";
inline constexpr int kEditMaxLength = 5;

// One replaced item of a list.
struct ItemChange {
  int index = 0;
  std::string text;
  bool operator==(const ItemChange&) const = default;
};

// The list rewrite: the items of `current` whose text differs from the
// wanted text at the same index, in ascending order. Only indexes present in
// both lists are written; nothing is added or removed, and the selection is
// not part of it (replacing an item's text keeps the selected index).
std::vector<ItemChange> RewriteList(const std::vector<std::string>& current, ItemTexts wanted);

}  // namespace station
