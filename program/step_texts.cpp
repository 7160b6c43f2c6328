/*
 * Holds the step rows' English and Russian texts as static tables and turns them into item spans,
 * type codes and unit factors. The type table is indexed by StepTypeCode. The 17-item short list
 * is built at compile time from it through kShortListCodes, so an index means a different code in
 * a short row than in a full one. ByLanguage returns spans over these static arrays, so a returned
 * ItemTexts stays valid for the program's life. RewriteList compares a combo's current texts with
 * such a span and yields only the items that differ.
 */
#include "program/step_texts.h"

#include <array>

#include "link/model_parameters.h"
#include "platform/messages.h"

namespace station {

namespace {

using SV = std::string_view;

// Type item texts by StepTypeCode.
constexpr std::array<SV, kStepTypeCount> kTypeEn = {
    "Nop",          "Charge CC",    "Charge CP",    "Charge CV",    "Discharge CC",
    "Discharge CP", "Discharge CR", "Discharge CV", "Rest",         "Scanning U",
    "Scanning I",   "Scanning P",   "Scanning R",   "Impulses I",   "Impulses P",
    "Impulses R",   "Table I",      "Table P",      "Table R",      "Logger U"};
// Must keep the same order as kTypeEn. StepTypeText and StepTypeOfText pair entries by index, so a
// shifted entry changes the code a text maps to.
constexpr std::array<SV, kStepTypeCount> kTypeRu = {
    "Нет",        "Заряд CC",    "Заряд CP",    "Дозаряд CV",  "Разряд CC",
    "Разряд CP",  "Разряд CR",   "Доразряд CV", "Релаксация",  "Развертка U",
    "Развертка I", "Развертка P", "Развертка R", "Импульс I",   "Импульс P",
    "Импульс R",  "Таблица I",   "Таблица P",   "Таблица R",   "Самописец U"};

// The 17-item list of rows 3, 45 and 48: the codes without the impulses.
constexpr std::array<StepTypeCode, 17> kShortListCodes = {
    StepNop,         StepChargeCC,    StepChargeCP,    StepChargeCV,  StepDischargeCC, StepDischargeCP,
    StepDischargeCR, StepDischargeCV, StepRest,        StepScanningU, StepScanningI,   StepScanningP,
    StepScanningR,   StepTableI,      StepTableP,      StepTableR,    StepLoggerU};

// Picks full-list entries by code. For example, short index 13 is kShortListCodes[13] =
// StepTableI, which is full index 16, "Table I".
constexpr std::array<SV, 17> ShortList(const std::array<SV, kStepTypeCount>& full) {
  std::array<SV, 17> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = full[kShortListCodes[i]];
  return out;
}
constexpr std::array<SV, 17> kTypeShortEn = ShortList(kTypeEn);
constexpr std::array<SV, 17> kTypeShortRu = ShortList(kTypeRu);

constexpr std::array<SV, kEsrPeriodCodeCount> kEsrPeriodEn = {
    "Not meas.", "1s", "2s", "5s", "10s", "20s", "1min", "2min",
    "5min",      "10min", "20min", "1h", "2h", "5h", "10h", "1day"};
constexpr std::array<SV, kEsrPeriodCodeCount> kEsrPeriodRu = {
    "Не измер.", "1с", "2с", "5с", "10с", "20с", "1мин", "2мин",
    "5мин",      "10мин", "20мин", "1ч", "2ч", "5ч", "10ч", "1сут"};
constexpr std::array<SV, kEsrPulseCodeCount> kEsrPulseEn = {
    "5ms", "10ms", "20ms", "50ms", "0.1s", "0.2s", "0.5s", "1s",
    "2s",  "5s",   "10s",  "20s",  "1min", "2min", "5min", "10min"};
constexpr std::array<SV, kEsrPulseCodeCount> kEsrPulseRu = {
    "5мс", "10мс", "20мс", "50мс", "0.1с", "0.2с", "0.5с", "1с",
    "2с",  "5с",   "10с",  "20с",  "1мин", "2мин", "5мин", "10мин"};

struct UnitListDef {
  std::array<SV, kUnitItemCount> en;
  std::array<SV, kUnitItemCount> ru;
  // A 0 factor marks an empty item; callers treat selecting it as an invalid value.
  std::array<double, kUnitItemCount> factor;  // 0 for an empty item
};

// Indexed by UnitList.
constexpr std::array<UnitListDef, 9> kUnitLists = {{
    {{"kA", "A", "mA", ""}, {"кА", "А", "мА", ""}, {1000, 1, 0.001, 0}},
    {{"kW", "W", "mW", ""}, {"кВт", "Вт", "мВт", ""}, {1000, 1, 0.001, 0}},
    {{"mOhm", "Ohm", "", ""}, {"мОм", "Ом", "", ""}, {0.001, 1, 0, 0}},
    {{"V", "mV", "", ""}, {"В", "мВ", "", ""}, {1, 0.001, 0, 0}},
    {{"s", "min", "h", "day"}, {"с", "мин", "ч", "сут"}, {1, 60, 3600, 86400}},
    {{"V/s", "mV/s", "uV/s", ""}, {"В/с", "мВ/с", "мкВ/с", ""}, {1, 0.001, 0.000001, 0}},
    {{"kA/s", "A/s", "mA/s", ""}, {"кА/с", "А/с", "мА/с", ""}, {1000, 1, 0.001, 0}},
    {{"kW/s", "W/s", "mW/s", ""}, {"кВт/с", "Вт/с", "мВт/с", ""}, {1000, 1, 0.001, 0}},
    {{"mR/s", "Ohm/s", "", ""}, {"мОм/с", "Ом/с", "", ""}, {0.001, 1, 0, 0}},
}};

// Current range items of the models KvrM1..KvrM4 (Latin "A").
constexpr std::array<std::array<SV, 2>, 4> kRangeItems = {{
    {"150A", "40A"},
    {"75A", "20A"},
    {"100A", "27A"},
    {"50A", "13A"},
}};

// Any language other than English or Russian gets an empty span. Callers then leave the list as it
// is.
template <std::size_t N>
ItemTexts ByLanguage(platform::UiLanguage lang, const std::array<SV, N>& en, const std::array<SV, N>& ru) {
  if (lang == platform::UiLanguage::English) return en;
  if (lang == platform::UiLanguage::Russian) return ru;
  return {};
}

}  // namespace

ItemTexts TypeListItems(platform::UiLanguage lang, int row) {
  // Rows that offer impulses get all 20 items; the rest get the 17-item list without the three
  // impulse types.
  if (RowOffersImpulses(row)) return ByLanguage(lang, kTypeEn, kTypeRu);
  return ByLanguage(lang, kTypeShortEn, kTypeShortRu);
}

// The bounds check against the row's own item count comes first. For example, index 18 in row 3
// (17 items) returns Nop rather than reading past kShortListCodes.
StepTypeCode TypeCodeOfItem(int row, int index) {
  if (index < 0 || index >= TypeItemCount(row)) return StepNop;
  if (RowOffersImpulses(row)) return static_cast<StepTypeCode>(index);
  return kShortListCodes[static_cast<std::size_t>(index)];
}

std::string_view StepTypeText(StepTypeCode code, platform::UiLanguage lang) {
  // A code past the table falls back to index 0, so an unknown code reads as Nop.
  const std::size_t i = code < kStepTypeCount ? code : 0;
  return platform::Bilingual{kTypeEn[i], kTypeRu[i]}(lang);
}

std::optional<StepTypeCode> StepTypeOfText(std::string_view text) {
  // Starting at 1 skips Nop, so "Nop" and "Нет" return nullopt and a Nop row is identified by its
  // index instead.
  for (int code = 1; code < kStepTypeCount; ++code) {
    if (text == kTypeEn[code] || text == kTypeRu[code]) return static_cast<StepTypeCode>(code);
  }
  return std::nullopt;
}

bool IsImpulseTypeText(std::string_view text) {
  const auto code = StepTypeOfText(text);
  // Relies on the three impulse codes being consecutive, StepImpulsesI to StepImpulsesR (entries
  // 13 to 15 of the type table).
  return code && *code >= StepImpulsesI && *code <= StepImpulsesR;
}

ItemTexts EsrPeriodItems(platform::UiLanguage lang) { return ByLanguage(lang, kEsrPeriodEn, kEsrPeriodRu); }
ItemTexts EsrPulseItems(platform::UiLanguage lang) { return ByLanguage(lang, kEsrPulseEn, kEsrPulseRu); }

ItemTexts UnitItems(UnitList list, platform::UiLanguage lang) {
  const UnitListDef& def = kUnitLists[static_cast<std::size_t>(list)];
  return ByLanguage(lang, def.en, def.ru);
}

double UnitFactor(UnitList list, int index) {
  // No selection (-1) or any index past the four items yields 1.0, so the value is taken unscaled.
  // An in-range empty item yields its stored 0.
  if (index < 0 || index >= kUnitItemCount) return 1.0;
  return kUnitLists[static_cast<std::size_t>(list)].factor[static_cast<std::size_t>(index)];
}

ItemTexts CurrentRangeItems(std::uint8_t master_model) {
  // Codes outside KvrM1..KvrM4 give an empty span, which leaves the design-time items standing.
  // Otherwise the model's offset from KvrM1 selects the row of kRangeItems.
  if (master_model < KvrM1 || master_model > KvrM4) return {};
  return kRangeItems[static_cast<std::size_t>(master_model - KvrM1)];
}

std::vector<ItemChange> RewriteList(const std::vector<std::string>& current, ItemTexts wanted) {
  std::vector<ItemChange> changes;
  // Only indexes present in both lists are compared. For current {"A","B","C"} and wanted
  // {"A","X"}, the result is just {1,"X"}.
  const std::size_t n = current.size() < wanted.size() ? current.size() : wanted.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (current[i] != wanted[i]) changes.push_back({static_cast<int>(i), std::string(wanted[i])});
  }
  return changes;
}

}  // namespace station
