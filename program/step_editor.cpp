#include "program/step_editor.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "platform/numbers.h"
#include "platform/text.h"

namespace station {

using namespace row_colors;

namespace {

const std::string kNoText;

constexpr RowControl kEditOf[3] = {kEdit1, kEdit2, kEdit3};
constexpr RowControl kUnitOf[3] = {kUnit1, kUnit2, kUnit3};

// The controls a row disables while it may not be edited; labels never are.
constexpr RowControl kEditableControls[] = {kTypeCombo, kEdit1,       kEdit2,          kEdit3,
                                            kUnit1,     kUnit2,       kUnit3,          kDuBox,
                                            kIRangeCombo, kEsrPeriodCombo, kEsrPulseCombo};

// Captions.
constexpr platform::Bilingual kCapTo{"to", "до"};
constexpr platform::Bilingual kCapOr{"or", "или"};
constexpr platform::Bilingual kCapFrom{"from", "от"};
constexpr platform::Bilingual kCapFor{"for", "на"};
constexpr platform::Bilingual kCapAnd{"and", "и"};
constexpr platform::Bilingual kCapBetween{"between", "между"};

// Description fragments.
constexpr platform::Bilingual kTo{" to ", " до "};
constexpr platform::Bilingual kOr{" or ", " или "};
constexpr platform::Bilingual kDuring{" during ", " в течение "};
constexpr platform::Bilingual kOrMinusDU{" or -dU ", " или -dU "};
constexpr platform::Bilingual kFrom{" from ", " от "};
constexpr platform::Bilingual kFor{" for ", " на "};
constexpr platform::Bilingual kAnd{" and ", " и "};
constexpr platform::Bilingual kEsrPeriodHead{". Period ESR: ", ". Период ESR: "};
constexpr platform::Bilingual kEsrPulseHead{". Duration ESR: ", ". Длительность ESR: "};
constexpr platform::Bilingual kEsrNotMeasured{". ESR: Not meas.", ". ESR: Не измер."};
constexpr platform::Bilingual kCurrentRangeHead{". Current range: ", ". Диапазон тока: "};

struct Range {
  double lo;
  double hi;
};

// Both bounds are valid; NaN is never within.
bool Within(double v, Range r) { return r.lo <= v && v <= r.hi; }

// Bounds of a value by the quantity it stands for.
enum class Limit { Current, Power, Resistance, Voltage, EndCurrent };

// How a value is tested against its bounds: as typed, or by its magnitude.
enum class Measure { Signed, Magnitude };

// The row being written: its inputs and the view its controls get.
struct RowSide {
  const RowInputs& in;
  RowView& view;
};

// A checked value: v is the value in the base unit, 0.0 when rejected and
// LimitNotSet for an optional value left empty.
struct Checked {
  bool ok;
  double v;
};

// The text a combo shows after its items were rewritten to `wanted`.
std::string_view SelectedAfterRewrite(const ComboInput& combo, ItemTexts wanted) {
  if (!combo.HasSelection()) return {};
  const auto i = static_cast<std::size_t>(combo.index);
  if (i < wanted.size()) return wanted[i];
  return combo.items[i];
}

// A row's description begins with its number padded to two characters.
std::string DescriptionPrefix(int row) { return platform::PadLeft(std::to_string(row), 2); }

// Minus the magnitude; a zero stays a plain 0.
double NegatedMagnitude(double v) { return v == 0.0 ? 0.0 : -std::fabs(v); }

class RowCompiler {
 public:
  RowCompiler(int row, const RowInputs& in, const RowInputs& next, const EditorContext& ctx,
              StepRowOutput& out)
      : row_(row), ctx_(ctx), lang_(ctx.language), out_(out), step_(out.step), self_{in, out.view},
        next_{next, out.next_view} {}

  void LevelStep(StepTypeCode code);
  void TimeStep(StepTypeCode code);
  void ScanStep(StepTypeCode code);
  void ImpulseStep(StepTypeCode code);
  void TableStep(StepTypeCode code);

 private:
  double Param(ModelParameter p) const { return ctx_.ModelParameters[p]; }
  int N() const { return ctx_.ParallelCount; }
  bool Texts() const { return lang_ != platform::UiLanguage::None; }
  Range StepTime() const { return {Param(ModelMinStepDuration), kMaxStepSeconds}; }
  Range ImpulseTime() const { return {Param(ModelMinImpulseDuration), kMaxStepSeconds}; }
  Range Bounds(Limit limit) const;

  void Reject() { out_.valid = false; }

  // Shows the listed row controls and hides the other 15 or 16.
  static void ShowOnly(RowView& view, std::initializer_list<RowControl> shown);
  // ESR label and period combo shown with one analyzer, the pulse combo only
  // while a period is chosen; all three hidden in parallel work.
  void EsrControlsRule();
  void SetCaption(RowSide s, RowControl c, platform::Bilingual text) const {
    if (Texts()) s.view[c].caption = std::string(text(lang_));
  }
  void SetUnits(RowSide s, int slot, UnitList list) const {
    if (Texts()) s.view[kUnitOf[slot]].items = RewriteList(s.in.unit[slot].items, UnitItems(list, lang_));
  }
  std::string_view UnitText(RowSide s, int slot, UnitList list) const {
    return SelectedAfterRewrite(s.in.unit[slot], UnitItems(list, lang_));
  }
  // A value as a description quotes it: the edit's text, then its unit.
  std::string Quoted(RowSide s, int slot, UnitList list) const {
    std::string text = s.in.edit[slot];
    text += UnitText(s, slot, list);
    return text;
  }
  // An empty unit item (or no selection) has no factor.
  bool UnitUsable(RowSide s, int slot, UnitList list) const {
    return !UnitText(s, slot, list).empty() && UnitFactor(list, s.in.unit[slot].index) != 0.0;
  }
  static double ScaledValue(RowSide s, int slot, UnitList list) {
    double v = NoValue;
    if (const auto parsed = platform::ParseNumber(s.in.edit[slot])) v = *parsed;
    return v * UnitFactor(list, s.in.unit[slot].index);
  }

  // The check of a mandatory value.
  Checked Mandatory(RowSide s, int slot, UnitList list, Range bounds, Measure measure = Measure::Signed,
                    RowColor ok_color = clWindow, bool unit_tested = true);
  // The check of an optional value; a filled value must also exceed
  // `greater_than`.
  Checked Optional(RowSide s, int slot, UnitList list, Range bounds,
                   double greater_than = -std::numeric_limits<double>::infinity());

  // ESR codes from the two ESR combos; a combo without a selection is
  // rejected rather than sent as code 255.
  void StoreEsrCodes();
  // ". Period ESR: ..." / ". ESR: Not meas." / "." in parallel work.
  std::string EsrPart() const;

  int row_;
  const EditorContext& ctx_;
  platform::UiLanguage lang_;
  StepRowOutput& out_;
  CompiledStep& step_;
  RowSide self_;
  RowSide next_;
};

Range RowCompiler::Bounds(Limit limit) const {
  switch (limit) {
    case Limit::Current:
      return {ctx_.NoLowerLimits ? 0.0 : Param(ModelMinCurrent), Param(ModelMaxCurrent)};
    case Limit::Power:
      return {ctx_.NoLowerLimits ? 0.0 : Param(ModelMinPower), Param(ModelMaxPower)};
    case Limit::Resistance:
      return {Param(ModelMinResistance), Param(ModelMaxResistance)};
    case Limit::Voltage:
      return {Param(ModelMinVoltage), Param(ModelMaxVoltage)};
    case Limit::EndCurrent:
      return {0.0, Param(ModelMaxCurrent)};
  }
  return {0.0, 0.0};
}

void RowCompiler::ShowOnly(RowView& view, std::initializer_list<RowControl> shown) {
  for (int c = kForLabel; c < kRowControlCount; ++c) view.controls[c].shown = false;
  for (RowControl c : shown) view[c].shown = true;
}

void RowCompiler::EsrControlsRule() {
  RowView& v = self_.view;
  const bool single = N() < 2;
  v[kEsrLabel].shown = single;
  v[kEsrPeriodCombo].shown = single;
  v[kEsrPulseCombo].shown = single && self_.in.esr_period.index != 0;
}

Checked RowCompiler::Mandatory(RowSide s, int slot, UnitList list, Range bounds, Measure measure,
                               RowColor ok_color, bool unit_tested) {
  const double v = ScaledValue(s, slot, list);
  const double tested = measure == Measure::Magnitude ? std::fabs(v) : v;
  bool ok = !s.in.edit[slot].empty() && Within(tested, bounds);
  if (unit_tested && !UnitUsable(s, slot, list)) ok = false;
  s.view[kEditOf[slot]].color = ok ? ok_color : InvalidFieldColor;
  if (!ok) Reject();
  return {ok, ok ? v : 0.0};
}

Checked RowCompiler::Optional(RowSide s, int slot, UnitList list, Range bounds, double greater_than) {
  if (s.in.edit[slot].empty()) {
    s.view[kEditOf[slot]].color = clYellow;
    return {true, LimitNotSet};
  }
  const double v = ScaledValue(s, slot, list);
  const bool ok = Within(v, bounds) && v > greater_than && UnitUsable(s, slot, list);
  s.view[kEditOf[slot]].color = ok ? clWindow : InvalidFieldColor;
  if (!ok) Reject();
  return {ok, ok ? v : 0.0};
}

void RowCompiler::StoreEsrCodes() {
  auto code = [this](const ComboInput& combo, int count, RowControl control) -> std::uint8_t {
    if (combo.HasSelection() && combo.index < count) {
      self_.view[control].color = clWindow;
      return static_cast<std::uint8_t>(combo.index);
    }
    // A combo without a selection (a damaged settings or program file) must
    // never send code 255. Shown, it makes the row invalid; hidden (ESR not
    // measured, or parallel work) its code is simply 0.
    const auto& shown = self_.view[control].shown;
    if (shown.value_or(true)) {
      self_.view[control].color = InvalidFieldColor;
      Reject();
    }
    return 0;
  };
  step_.StepESRPeriod = code(self_.in.esr_period, kEsrPeriodCodeCount, kEsrPeriodCombo);
  step_.StepESRDuration = code(self_.in.esr_pulse, kEsrPulseCodeCount, kEsrPulseCombo);
}

std::string RowCompiler::EsrPart() const {
  if (N() >= 2) return ".";
  if (self_.in.esr_period.index != 0) {
    std::string part(kEsrPeriodHead(lang_));
    part += SelectedAfterRewrite(self_.in.esr_period, EsrPeriodItems(lang_));
    part += kEsrPulseHead(lang_);
    part += SelectedAfterRewrite(self_.in.esr_pulse, EsrPulseItems(lang_));
    part += ".";
    return part;
  }
  return std::string(kEsrNotMeasured(lang_));
}

// Charge CC, CP, CV and Discharge CC, CP, CR, CV: a level or set value, an
// optional end value and a time limit.
struct LevelStepDef {
  StepTypeCode code;
  UnitList unit1;
  Limit limit1;
  bool discharge_level;  // tested by magnitude, stored as minus the magnitude
  RowColor accepted1;    // colour of an accepted first value
  UnitList unit2;
  Limit limit2;
  bool minus_du;         // -dU box and caption 3
  bool esr;
  platform::Bilingual head;
};

constexpr LevelStepDef kLevelSteps[] = {
    {StepChargeCC, UnitList::Current, Limit::Current, false, clWindow, UnitList::Voltage, Limit::Voltage, true,
     true, {". Charge CC ", ". Заряд CC "}},
    {StepChargeCP, UnitList::Power, Limit::Power, false, clWindow, UnitList::Voltage, Limit::Voltage, true, true,
     {". Charge CP ", ". Заряд CP "}},
    {StepChargeCV, UnitList::Voltage, Limit::Voltage, false, clYellow, UnitList::Current, Limit::EndCurrent, false,
     false, {". Charge CV ", ". Дозаряд CV "}},
    // "Discarge" is the station's long-standing spelling in result headers.
    {StepDischargeCC, UnitList::Current, Limit::Current, true, clWindow, UnitList::Voltage, Limit::Voltage, false,
     true, {". Discarge CC ", ". Разряд CC "}},
    {StepDischargeCP, UnitList::Power, Limit::Power, true, clWindow, UnitList::Voltage, Limit::Voltage, false, true,
     {". Discarge CP ", ". Разряд CP "}},
    {StepDischargeCR, UnitList::Resistance, Limit::Resistance, false, clWindow, UnitList::Voltage, Limit::Voltage,
     false, true, {". Discarge CR ", ". Разряд CR "}},
    {StepDischargeCV, UnitList::Voltage, Limit::Voltage, false, clYellow, UnitList::Current, Limit::EndCurrent,
     false, false, {". Discharge CV ", ". Доразряд CV "}},
};

const LevelStepDef& LevelDef(StepTypeCode code) {
  for (const LevelStepDef& d : kLevelSteps) {
    if (d.code == code) return d;
  }
  return kLevelSteps[0];
}

void RowCompiler::LevelStep(StepTypeCode code) {
  const LevelStepDef& d = LevelDef(code);
  RowSide s = self_;
  s.view[kTypeCombo].color = clWindow;
  if (d.minus_du) {
    ShowOnly(s.view, {kEdit1, kUnit1, kCaption1, kEdit2, kUnit2, kCaption2, kEdit3, kUnit3, kCaption3, kDuBox});
  } else {
    ShowOnly(s.view, {kEdit1, kUnit1, kCaption1, kEdit2, kUnit2, kCaption2, kEdit3, kUnit3});
  }
  if (d.esr) EsrControlsRule();
  SetUnits(s, 0, d.unit1);
  SetUnits(s, 1, d.unit2);
  SetUnits(s, 2, UnitList::Time);
  SetCaption(s, kCaption1, kCapTo);
  SetCaption(s, kCaption2, kCapOr);
  if (d.minus_du) SetCaption(s, kCaption3, kCapOr);

  step_.StepType = d.code;
  const Checked level = Mandatory(s, 0, d.unit1, Bounds(d.limit1),
                                  d.discharge_level ? Measure::Magnitude : Measure::Signed, d.accepted1);
  step_.StepSetpoint = d.discharge_level ? NegatedMagnitude(level.v) : level.v;
  step_.StepEndValue = Optional(s, 1, d.unit2, Bounds(d.limit2)).v;
  step_.StepDuration = Mandatory(s, 2, UnitList::Time, StepTime()).v;
  if (d.minus_du) step_.StepDUFlag = s.in.du_checked ? 1 : 0;
  if (d.esr) StoreEsrCodes();

  if (!Texts()) return;
  std::string text = DescriptionPrefix(row_);
  text += d.head(lang_);
  text += Quoted(s, 0, d.unit1);
  if (!s.in.edit[1].empty()) {
    text += kTo(lang_);
    text += Quoted(s, 1, d.unit2);
    text += kOr(lang_);
  } else {
    text += kDuring(lang_);
  }
  text += Quoted(s, 2, UnitList::Time);
  if (d.minus_du && s.in.du_checked) {
    text += kOrMinusDU(lang_);
    text += ctx_.EditdUText;
    text += ctx_.ComboBdUText;
  }
  text += d.esr ? EsrPart() : std::string(".");
  step_.StepDescription = std::move(text);
}

// Rest and Logger U: one time value, kept in StepSetpoint.
void RowCompiler::TimeStep(StepTypeCode code) {
  RowSide s = self_;
  // Logger U is a single-analyzer step.
  const bool refused = code == StepLoggerU && N() >= 2;
  s.view[kTypeCombo].color = refused ? InvalidFieldColor : clWindow;
  if (refused) {
    Reject();
    ShowOnly(s.view, {});
  } else {
    ShowOnly(s.view, {kEdit1, kUnit1});
  }
  SetUnits(s, 0, UnitList::Time);

  step_.StepType = code;
  step_.StepSetpoint = Mandatory(s, 0, UnitList::Time, StepTime()).v;

  if (!Texts()) return;
  constexpr platform::Bilingual kRest{". Rest ", ". Релаксация "};
  constexpr platform::Bilingual kLogger{". Logger U ", ". Самописец U "};
  std::string text = DescriptionPrefix(row_);
  text += (code == StepRest ? kRest : kLogger)(lang_);
  text += Quoted(s, 0, UnitList::Time);
  text += ".";
  step_.StepDescription = std::move(text);
}

// Scanning U, I, P, R: rate, start and end; the duration follows from them.
struct ScanStepDef {
  StepTypeCode code;
  UnitList rate;
  UnitList value;
  platform::Bilingual head;
};

constexpr ScanStepDef kScanSteps[] = {
    {StepScanningU, UnitList::VoltageRate, UnitList::Voltage, {". Scanning U ", ". Развертка U "}},
    {StepScanningI, UnitList::CurrentRate, UnitList::Current, {". Scanning I ", ". Развертка I "}},
    {StepScanningP, UnitList::PowerRate, UnitList::Power, {". Scanning P ", ". Развертка P "}},
    {StepScanningR, UnitList::ResistanceRate, UnitList::Resistance, {". Scanning R ", ". Развертка R "}},
};

void RowCompiler::ScanStep(StepTypeCode code) {
  const ScanStepDef& d = kScanSteps[code - StepScanningU];
  const bool voltage = code == StepScanningU;
  RowSide s = self_;
  s.view[kTypeCombo].color = clWindow;
  ShowOnly(s.view, {kEdit1, kUnit1, kCaption1, kEdit2, kUnit2, kCaption2, kEdit3, kUnit3});
  if (voltage) {
    s.view[kIRangeLabel].shown = N() < 2;
    s.view[kIRangeCombo].shown = N() < 2;
  } else {
    EsrControlsRule();
  }
  SetUnits(s, 0, d.rate);
  SetUnits(s, 1, d.value);
  SetUnits(s, 2, d.value);
  SetCaption(s, kCaption1, kCapFrom);
  SetCaption(s, kCaption2, kCapTo);

  step_.StepType = code;
  Range bounds{};
  switch (code) {
    case StepScanningU: bounds = Bounds(Limit::Voltage); break;
    case StepScanningI: bounds = {-Param(ModelMaxCurrent), Param(ModelMaxCurrent)}; break;
    case StepScanningP: bounds = {-Param(ModelMaxPower), Param(ModelMaxPower)}; break;
    default: bounds = Bounds(Limit::Resistance); break;
  }
  step_.StepSetpoint = Mandatory(s, 1, d.value, bounds, Measure::Signed, voltage ? clYellow : clWindow).v;
  step_.StepEndValue = Mandatory(s, 2, d.value, bounds).v;

  // The rate has no bounds of its own: it is judged by the duration it gives
  // from the values as stored (a rejected start or end counts as 0).
  const double rate = ScaledValue(s, 0, d.rate);
  double duration = rate != 0.0 ? std::fabs(step_.StepSetpoint - step_.StepEndValue) / rate : 0.0;
  const bool rate_ok = !s.in.edit[0].empty() && UnitUsable(s, 0, d.rate) && Within(duration, StepTime());
  s.view[kEdit1].color = rate_ok ? clWindow : InvalidFieldColor;
  if (!rate_ok) {
    duration = 0.0;
    Reject();
  }
  step_.StepDuration = duration;

  std::string_view range_text;
  if (voltage) {
    // The current range items follow the master's model in both languages.
    const ItemTexts range_items = CurrentRangeItems(ctx_.MasterModel);
    s.view[kIRangeCombo].items = RewriteList(s.in.irange.items, range_items);
    range_text = SelectedAfterRewrite(s.in.irange, range_items);
    const bool range_ok = s.in.irange.HasSelection() && s.in.irange.index < 2;
    s.view[kIRangeCombo].color = range_ok ? clYellow : InvalidFieldColor;
    if (range_ok) {
      step_.StepIRange = static_cast<std::uint8_t>(s.in.irange.index);
    } else {
      Reject();
    }
  } else {
    StoreEsrCodes();
  }

  if (!Texts()) return;
  std::string text = DescriptionPrefix(row_);
  text += d.head(lang_);
  text += Quoted(s, 0, d.rate);
  text += kFrom(lang_);
  text += Quoted(s, 1, d.value);
  text += kTo(lang_);
  text += Quoted(s, 2, d.value);
  if (voltage) {
    text += kCurrentRangeHead(lang_);
    text += range_text;
    text += ".";
  } else {
    text += EsrPart();
  }
  step_.StepDescription = std::move(text);
}

// Impulses I, P, R over two rows: a for t1 and b on this row; t2, the end
// voltage U and the total time T on the next row.
struct ImpulseStepDef {
  StepTypeCode code;
  UnitList level;
  Limit limit;
  Measure measure;
  platform::Bilingual head;
};

constexpr ImpulseStepDef kImpulseSteps[] = {
    {StepImpulsesI, UnitList::Current, Limit::Current, Measure::Magnitude, {". Impulses I ", ". Импульс I "}},
    {StepImpulsesP, UnitList::Power, Limit::Power, Measure::Magnitude, {". Impulses P ", ". Импульс P "}},
    // A resistance level is tested as typed: a negative resistance has no
    // code on the wire and would reach the analyzer as a wrong positive one.
    {StepImpulsesR, UnitList::Resistance, Limit::Resistance, Measure::Signed, {". Impulses R ", ". Импульс R "}},
};

void RowCompiler::ImpulseStep(StepTypeCode code) {
  const ImpulseStepDef& d = kImpulseSteps[code - StepImpulsesI];
  RowSide k = self_;
  RowSide k1 = next_;
  out_.lays_out_next = true;
  k.view[kTypeCombo].color = clWindow;
  ShowOnly(k.view, {kEdit1, kUnit1, kCaption1, kEdit2, kUnit2, kCaption2, kEdit3, kUnit3});
  ShowOnly(k1.view, {kForLabel, kEdit1, kUnit1, kCaption1, kEdit2, kUnit2, kCaption2, kEdit3, kUnit3});
  SetUnits(k, 0, d.level);
  SetUnits(k, 1, UnitList::Time);
  SetUnits(k, 2, d.level);
  SetCaption(k, kCaption1, kCapFor);
  SetCaption(k, kCaption2, kCapAnd);
  SetUnits(k1, 0, UnitList::Time);
  SetUnits(k1, 1, UnitList::Voltage);
  SetUnits(k1, 2, UnitList::Time);
  SetCaption(k1, kCaption1, kCapTo);
  SetCaption(k1, kCaption2, kCapOr);

  step_.StepType = code;
  const Range level = Bounds(d.limit);
  step_.StepSetpoint = Mandatory(k, 0, d.level, level, d.measure).v;
  step_.StepEndValue = Mandatory(k, 2, d.level, level, d.measure).v;
  // Time combos have no empty item; one without a selection counts seconds.
  step_.StepDuration = Mandatory(k, 1, UnitList::Time, ImpulseTime(), Measure::Signed, clWindow, false).v;
  step_.StepPulse2Duration = Mandatory(k1, 0, UnitList::Time, ImpulseTime(), Measure::Signed, clWindow, false).v;
  step_.StepExtraValue = Optional(k1, 1, UnitList::Voltage, Bounds(Limit::Voltage)).v;
  step_.StepTotalDuration = Mandatory(k1, 2, UnitList::Time, StepTime(), Measure::Signed, clWindow, false).v;

  if (!Texts()) return;
  std::string text = DescriptionPrefix(row_);
  text += d.head(lang_);
  text += Quoted(k, 0, d.level);
  text += kFor(lang_);
  text += Quoted(k, 1, UnitList::Time);
  text += kAnd(lang_);
  text += Quoted(k, 2, d.level);
  text += kFor(lang_);
  text += Quoted(k1, 0, UnitList::Time);
  if (!k1.in.edit[1].empty()) {
    text += kTo(lang_);
    text += Quoted(k1, 1, UnitList::Voltage);
    text += kOr(lang_);
  } else {
    text += kDuring(lang_);
  }
  text += Quoted(k1, 2, UnitList::Time);
  step_.StepDescription = std::move(text);
}

// Table I, P, R: a loaded profile with optional voltage bounds.
struct TableStepDef {
  StepTypeCode code;
  ProfileTableView EditorContext::*table;
  platform::Bilingual between;   // I, P: both bounds; R: end voltage
  platform::Bilingual not_less;  // I, P: lower bound only
  platform::Bilingual no_more;   // I, P: upper bound only
  platform::Bilingual alone;     // no bound
};

constexpr TableStepDef kTableSteps[] = {
    {StepTableI, &EditorContext::TableI, {". Table I between ", ". Таблица I между "},
     {". Table I not less ", ". Таблица I не менее "}, {". Table I no more ", ". Таблица I не более "},
     {". Table I.", ". Таблица I."}},
    {StepTableP, &EditorContext::TableP, {". Table P between ", ". Таблица P между "},
     {". Table P not less ", ". Таблица P не менее "}, {". Table P no more ", ". Таблица P не более "},
     {". Table P.", ". Таблица P."}},
    {StepTableR, &EditorContext::TableR, {". Table R to ", ". Таблица R до "}, {}, {}, {". Table R.", ". Таблица R."}},
};

void RowCompiler::TableStep(StepTypeCode code) {
  const TableStepDef& d = kTableSteps[code - StepTableI];
  const ProfileTableView& table = ctx_.*d.table;
  const bool resistance = code == StepTableR;
  RowSide s = self_;

  if (resistance) {
    ShowOnly(s.view, {kCaption1, kEdit2, kUnit2});
    SetCaption(s, kCaption1, kCapTo);
  } else {
    ShowOnly(s.view, {kCaption1, kEdit2, kUnit2, kCaption2, kEdit3, kUnit3});
    SetCaption(s, kCaption1, kCapBetween);
    SetCaption(s, kCaption2, kCapAnd);
    SetUnits(s, 2, UnitList::Voltage);
  }
  SetUnits(s, 1, UnitList::Voltage);

  step_.StepType = code;
  // The profile must fit the model: values by magnitude for current and
  // power (a profile may pass through 0), within the bounds for resistance.
  bool fits = false;
  if (code == StepTableR) {
    fits = table.ExecMin >= Param(ModelMinResistance) && table.ExecMax <= Param(ModelMaxResistance);
  } else {
    const double max = Param(code == StepTableI ? ModelMaxCurrent : ModelMaxPower);
    fits = std::fabs(table.ExecMin) <= max && std::fabs(table.ExecMax) <= max;
  }
  const bool profile_ok = table.Loaded && fits && Within(table.ExecDuration, StepTime());
  s.view[kTypeCombo].color = profile_ok ? clWindow : InvalidFieldColor;
  if (!profile_ok) Reject();

  const Range voltage = Bounds(Limit::Voltage);
  step_.StepSetpoint = Optional(s, 1, UnitList::Voltage, voltage).v;
  if (!resistance) step_.StepEndValue = Optional(s, 2, UnitList::Voltage, voltage, step_.StepSetpoint).v;
  step_.StepExtraValue = table.FirstValue * table.ValueMultiplier;

  if (!Texts()) return;
  const bool low = !s.in.edit[1].empty();
  const bool high = !resistance && !s.in.edit[2].empty();
  std::string text = DescriptionPrefix(row_);
  if (low && high) {
    text += d.between(lang_);
    text += Quoted(s, 1, UnitList::Voltage);
    text += kAnd(lang_);
    text += Quoted(s, 2, UnitList::Voltage);
    text += ".";
  } else if (low) {
    text += (resistance ? d.between : d.not_less)(lang_);
    text += Quoted(s, 1, UnitList::Voltage);
    text += ".";
  } else if (high) {
    text += d.no_more(lang_);
    text += Quoted(s, 2, UnitList::Voltage);
    text += ".";
  } else {
    text += d.alone(lang_);
  }
  step_.StepDescription = std::move(text);
}

}  // namespace

const std::string& ComboInput::SelectedText() const {
  return HasSelection() ? items[static_cast<std::size_t>(index)] : kNoText;
}

StepRowOutput UpdateStepRow(int row, const PrevTypeCombo& prev, const RowInputs& in, const RowInputs& next,
                            const EditorContext& ctx) {
  StepRowOutput out;
  RowView& v = out.view;
  const platform::UiLanguage lang = ctx.language;

  // The row's lists and the "for" caption in the chosen language.
  const ItemTexts type_items = TypeListItems(lang, row);
  if (lang != platform::UiLanguage::None) {
    v[kTypeCombo].items = RewriteList(in.type.items, type_items);
    v[kEsrPeriodCombo].items = RewriteList(in.esr_period.items, EsrPeriodItems(lang));
    v[kEsrPulseCombo].items = RewriteList(in.esr_pulse.items, EsrPulseItems(lang));
    v[kForLabel].caption = std::string(kForCaption(lang));
  }
  out.type_text = std::string(SelectedAfterRewrite(in.type, type_items));

  // Rows may be edited only while the group is linked and idle with no slave
  // records waiting; otherwise they are still compiled in full.
  const bool editable = ctx.GroupLinked && ctx.GroupMode == ModeIdle && ctx.SlaveRecordsWaiting == 0;
  for (RowControl c : kEditableControls) v[c].enabled = editable;
  if (!editable) out.valid = false;

  // The second row of an impulse step: laid out and read by the previous
  // row's call; its own step stays empty.
  const bool continuation = prev.shown && IsImpulseTypeText(prev.text);
  v[kTypeCombo].shown = !continuation;
  out.type_shown = !continuation;
  if (continuation) return out;

  if (in.type.HasSelection() && in.type.index == 0) {  // Nop
    v[kTypeCombo].color = clWindow;
    for (int c = kForLabel; c < kRowControlCount; ++c) v.controls[c].shown = false;
    return out;
  }

  const std::optional<StepTypeCode> code = StepTypeOfText(out.type_text);
  const bool impulse = code && *code >= StepImpulsesI && *code <= StepImpulsesR;
  if (!code || (impulse && !RowOffersImpulses(row))) {
    // No type selected (a damaged settings or program file): the row keeps
    // its layout but must not pass as valid with its step silently dropped.
    v[kTypeCombo].color = InvalidFieldColor;
    out.valid = false;
    return out;
  }

  RowCompiler compiler(row, in, next, ctx, out);
  switch (*code) {
    case StepChargeCC:
    case StepChargeCP:
    case StepChargeCV:
    case StepDischargeCC:
    case StepDischargeCP:
    case StepDischargeCR:
    case StepDischargeCV:
      compiler.LevelStep(*code);
      break;
    case StepRest:
    case StepLoggerU:
      compiler.TimeStep(*code);
      break;
    case StepScanningU:
    case StepScanningI:
    case StepScanningP:
    case StepScanningR:
      compiler.ScanStep(*code);
      break;
    case StepImpulsesI:
    case StepImpulsesP:
    case StepImpulsesR:
      compiler.ImpulseStep(*code);
      break;
    case StepTableI:
    case StepTableP:
    case StepTableR:
      compiler.TableStep(*code);
      break;
    case StepNop:
      break;
  }
  return out;
}

}  // namespace station
