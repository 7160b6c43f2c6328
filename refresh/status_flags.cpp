/*
 * Turns the status flags of the viewed analyzer into texts and colours on the State page's state
 * labels. Each kFlagRows entry ties a flag to its caption label, its state label, its index in the
 * analyzer's flag array and its kind. FlagState picks the text and colour from the kind, the flag,
 * the link and the "Disable" option. StatusFlagsView walks every row for the viewed slot and
 * writes only what FlagState decides. StatePageView reads the same table for the captions.
 */
#include "refresh/status_flags.h"

#include <string>

#include "refresh/state_page.h"
#include "refresh/value_texts.h"

namespace station {

namespace {

using platform::clBlack;
using platform::clGreen;
using platform::clRed;

// Each pair holds the English and the Russian text and yields one of them for a given language.
constexpr platform::Bilingual kFired{"FIRED", "СРАБОТАЛ"};
constexpr platform::Bilingual kNot{"NOT", "НЕТ"};
constexpr platform::Bilingual kDisabled{"DISABLED", "ОТКЛЮЧЕН"};
// For a sensor a set flag means the sensor is missing, so the texts here read the flag inverted.
constexpr platform::Bilingual kSensorMissing{"DISCONNECTED", "ОТСУТСТВУЕТ"};
constexpr platform::Bilingual kSensorPresent{"CONNECTED", "ПОДКЛЮЧЕН"};
constexpr platform::Bilingual kRelayOn{"ON", "ВКЛЮЧЕНО"};
constexpr platform::Bilingual kRelayOff{"OFF", "ОТКЛЮЧЕНО"};

}  // namespace

// The captions as the analyzers' operators know them ("Voltage limitation"
// of the two current limits, "potencial").
const std::array<FlagRow, kFlagRowCount> kFlagRows = {{
    {"LabelOvUOUT", "LabelAlm01", AlarmOverUout, FlagKind::Alarm,
     {"Overvoltage on the OUT+ bus:", "Перенапряжение на шине OUT+:"}},
    {"LabelOvUBAT", "LabelAlm02", AlarmOverUbat, FlagKind::Alarm,
     {"Overvoltage on the BAT+ bus:", "Перенапряжение на шине BAT+:"}},
    {"LabelOvUV", "LabelAlm03", AlarmOverUv, FlagKind::Alarm,
     {"Overvoltage on the power rail:", "Перенапряжение на шине питания:"}},
    {"LabelOvUBNC", "LabelAlm04", AlarmOverUbnc, FlagKind::Alarm,
     {"Overvoltage on potential inputs:", "Перенапряжение на входах BNC:"}},
    {"LabelOvICH", "LabelAlm05", AlarmOverIch, FlagKind::Alarm, {"Over charge current:", "Перегрузка по току заряда:"}},
    {"LabelOvIDCH", "LabelAlm06", AlarmOverIdch, FlagKind::Alarm,
     {"Over discharge current:", "Перегрузка по току разряда:"}},
    {"LabelOvTLD", "LabelAlm07", AlarmOverheatLoad, FlagKind::Alarm, {"Load overheating:", "Перегрев нагрузки:"}},
    {"LabelOvTINV", "LabelAlm08", AlarmOverheatInv, FlagKind::Alarm, {"Inverter overheating:", "Перегрев инвертора:"}},
    {"LabelOvTCTRL", "LabelAlm09", AlarmOverheatCtrl, FlagKind::Alarm,
     {"Controller overheating:", "Перегрев контроллера:"}},
    {"LabelRpUBAT", "LabelAlm10", AlarmReverseUbat, FlagKind::Alarm,
     {"Reverse polarity on the BAT+ bus:", "Обратная полярность на шине BAT+:"}},
    {"LabelRpUBNC", "LabelAlm11", AlarmReverseUbnc, FlagKind::Alarm,
     {"Reverse polarity on the potential inputs:", "Обратная полярность на входах BNC:"}},
    {"LabelMPSFlt", "LabelAlm12", AlarmPowerSupplyFailure, FlagKind::Alarm,
     {"Power supply failure:", "Отказ источника силового питания:"}},
    {"LabelInvFlt", "LabelAlm13", AlarmInverterFailure, FlagKind::Alarm,
     {"Inverter failure:", "Отказ силового инвертора:"}},
    {"LabelFnFlt", "LabelAlm14", AlarmFanFailure, FlagKind::Alarm,
     {"Cooling fan failure:", "Отказ вентилятора охлаждения:"}},
    {"LabelINVoL", "LabelAlm15", AlarmInverterOverload, FlagKind::Alarm,
     {"Overload of switches of the inverter:", "Перегрузка ключей инвертора:"}},
    {"LabelOvP", "LabelAlm16", AlarmPowerOverload, FlagKind::Alarm, {"Power overload:", "Перегрузка по мощности:"}},
    {"LabelNoStblFlg", "LabelAlm17", AlarmStabilization, FlagKind::Alarm,
     {"Stabilization failure:", "Срыв стабилизации:"}},
    {"LabelFstStpEndFlg", "LabelAlm18", AlarmInstantStepEnd, FlagKind::InstantStepEnd,
     {"Instant step completion:", "Мгновенное завершение шага:"}},
    {"LabelObjCnctAl", "LabelAlm19", AlarmObjectCircuit, FlagKind::Alarm,
     {"Object connection circuits failure:", "Нарушение цепей Объекта:"}},
    {"LabelUMnAl", "LabelAlm20", AlarmUmin, FlagKind::Alarm,
     {"Voltage limitation Umin:", "Ограничение напряжения Uмин:"}},
    {"LabelUMxAl", "LabelAlm21", AlarmUmax, FlagKind::Alarm,
     {"Voltage limitation Umax:", "Ограничение напряжения Uмакс:"}},
    {"LabelICHMxAl", "LabelAlm22", AlarmIchMax, FlagKind::Alarm,
     {"Voltage limitation ICHmax:", "Ограничение тока ICHмакс:"}},
    {"LabelIDCHMxAl", "LabelAlm23", AlarmIdchMax, FlagKind::Alarm,
     {"Voltage limitation IDCHmax:", "Ограничение тока IDCHмакс:"}},
    {"LabelTObjMnAl", "LabelAlm24", AlarmTmin, FlagKind::Alarm,
     {"Object temperature limitation Tmin:", "Ограничение t°-ры Объекта Tмин:"}},
    {"LabelTObjMxAl", "LabelAlm25", AlarmTmax, FlagKind::Alarm,
     {"Object temperature limitation Tmax:", "Ограничение t°-ры Объекта Tмакс:"}},
    {"LabelPrgAl", "LabelAlm26", AlarmProgram, FlagKind::Alarm,
     {"Incorrectly set test program:", "Неверно заданная программа теста:"}},
    {"LabelTblCnctAl", "LabelAlm27", AlarmPcLinkTable, FlagKind::Alarm,
     {"Failure of connection with PC (table work):", "Потеря связи с ПК при работе по табл.:"}},
    {"LabelRmtCnctAl", "LabelAlm28", AlarmPcLinkParallel, FlagKind::Alarm,
     {"Failure of connection with PC (parallel wrk):", "Потеря связи с ПК при работе от ПК:"}},
    {"LabelNoTOBJ", "LabelTrg01", FlagNoObjectSensor, FlagKind::Sensor,
     {"Object temperature sensor:", "Датчик температуры Объекта:"}},
    {"LabelRlUBAT", "LabelTrg02", FlagRelayUbat, FlagKind::Relay, {"Relay of voltage UBAT+:", "Реле напряжения UBAT+:"}},
    {"LabelRlUBNC", "LabelTrg03", FlagRelayPotential, FlagKind::Relay,
     {"Relay for connecting potencial inputs:", "Реле подключения входов BNC:"}},
    {"LabelRlPOUT", "LabelTrg04", FlagRelayPreconnect, FlagKind::Relay,
     {"Object pre-connection relay:", "Реле предподключения Объекта:"}},
    {"LabelRlOUT", "LabelTrg05", FlagRelayObject, FlagKind::Relay,
     {"Object connection relay:", "Реле подключения Объекта:"}},
}};

// The checks run in a fixed order. A disabled instant step end comes first, so it reads "DISABLED"
// even while the analyzer is not linked. An unlinked analyzer comes next and shows kUnknownValue
// in black, in any language.
FlagDisplay FlagState(FlagKind kind, bool set, bool linked, bool instantEndDisabled, platform::UiLanguage lang) {
  const bool language = lang != platform::UiLanguage::None;
  if (kind == FlagKind::InstantStepEnd && instantEndDisabled) {
    if (!language) return {};
    // No colour choice by flag here: the row stays black while the option disables it.
    return {kDisabled(lang), clBlack};
  }
  if (!linked) return {kUnknownValue, clBlack};
  // A linked analyzer with no language gets an empty display, so its labels keep what they showed.
  if (!language) return {};
  switch (kind) {
    case FlagKind::Alarm:
    case FlagKind::InstantStepEnd:
      // A set alarm is red "FIRED"; a clear one is green "NOT". For example: linked, English, flag
      // 0 gives "NOT" in green.
      return set ? FlagDisplay{kFired(lang), clRed} : FlagDisplay{kNot(lang), clGreen};
    case FlagKind::Sensor:
      // A set flag means the sensor is absent, shown in red; a clear flag shows "CONNECTED" in
      // green.
      return set ? FlagDisplay{kSensorMissing(lang), clRed} : FlagDisplay{kSensorPresent(lang), clGreen};
    case FlagKind::Relay:
      // Relays are coloured the other way round: a set flag means the relay is on, shown green,
      // and a clear flag is "OFF" in red.
      return set ? FlagDisplay{kRelayOn(lang), clGreen} : FlagDisplay{kRelayOff(lang), clRed};
  }
  // Reached only by a kind outside the four listed cases, which then changes nothing.
  return {};
}

void StatusFlagsView(const LinkState& link, int viewed, bool instantEndDisabled, platform::UiLanguage lang, FormView& view) {
  // AnalyzerSlot keeps an out-of-range viewed index on the master's slot, inside both arrays.
  const std::size_t i = AnalyzerSlot(viewed);
  const bool linked = link.AnalyzerLinked[i] != 0;
  const auto& flags = link.StatusFlags[i];
  for (const FlagRow& row : kFlagRows) {
    // `row.row` selects this row's entry in the analyzer's flag array; any nonzero value counts as
    // set.
    const bool set = flags[static_cast<std::size_t>(row.row)] != 0;
    const FlagDisplay d = FlagState(row.kind, set, linked, instantEndDisabled, lang);
    // When FlagState decides nothing, the label is not touched at all and keeps its last text and
    // colour.
    if (!d.text && !d.color) continue;
    ControlWrite& w = view[row.stateLabel];
    // Text and colour are written separately, as FlagState may decide only one of them.
    if (d.text) w.text = std::string(*d.text);
    if (d.color) w.font_color = *d.color;
  }
}

}  // namespace station
