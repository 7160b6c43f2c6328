/*
 * Fills the State page's working-parameter labels for one analyzer from the link state. Each raw
 * channel average is written as its code and, where it scales, as a physical value in the unit of
 * the UI language. WorkingParametersView writes the labels and uses the free helpers for derived
 * values: the zero offset, cooling percent, ESR and potential-input decimals, and the
 * stabilization hex text. An unlinked analyzer sets every label to the unknown value, while a
 * linked one with no language leaves the view untouched. ApplyDeviceMode fills the mode label
 * last.
 */
#include "refresh/working_parameters.h"

#include <algorithm>
#include <charconv>
#include <cctype>

#include "link/protocol.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "refresh/device_modes.h"
#include "refresh/state_page.h"
#include "refresh/value_texts.h"

namespace station {

namespace {

// Significant digits of the values; the ESR takes more.
constexpr int kValuePrecision = 10;
constexpr int kEsrPrecision = 15;

constexpr std::uint32_t kZeroOffsetCode = 16384;
constexpr double kFanZeroCode = 400;
constexpr double kFanFullSpan = 3600;
constexpr double kMinCooling = 3;
constexpr double kMaxCooling = 100;
constexpr int kSetCurrentFactor = 4;

// Formats x with a fixed number of decimals, limited to `precision` significant digits by
// FixedPointText, and appends the unit with no space between.
std::string Value(double x, int decimals, std::string_view unit, int precision = kValuePrecision) {
  return platform::FixedPointText(x, decimals, precision) + std::string(unit);
}

std::string Integer(std::int64_t v) { return std::to_string(v); }

}  // namespace

const std::array<std::string_view, 35> kWorkingParameterLabels = {
    "LabelUOUTADC",  "LabelUOUT",   "LabelUBATADC",  "LabelUBAT",  "LabelUVADC",  "LabelUV",       "LabelUBNCADC",
    "LabelUBNC",     "LabelICHADC", "LabelICH",      "LabelIDCHADC", "LabelIDCH", "LabelI0ADC",    "LabelTOBJADC",
    "LabelTOBJ",     "LabelTLDADC", "LabelTLD",      "LabelTINVADC", "LabelTINV", "LabelTCTRLADC", "LabelTCTRL",
    "LabelESRdIADC", "LabelESRdI",  "LabelESRdUADC", "LabelESRdU", "LabelESRADC", "LabelESR",      "LabelPObj",
    "LabelPINV",     "LabelFnPWM",  "LabelFnPWR",    "LabelIStPwm", "LabelIStADC", "LabelISt",     "LabelIPGUSt",
};

const std::array<std::string_view, 3> kFlashErrorLabels = {"LabelFlashSvErr", "LabelFlashRdErr", "LabelFlashCsErr"};

// Both sides are widened to int64 before the subtraction, so a code below the offset goes
// negative: 16000 gives -384 and 16384 gives 0.
std::int64_t CurrentZeroOffset(std::uint32_t code) {
  return static_cast<std::int64_t>(code) - static_cast<std::int64_t>(kZeroOffsetCode);
}

double CoolingPercent(std::uint32_t fanCode) {
  // Example: code 2200 gives (2200 - 400) / 3600 x 100 = 50. Code 400 or less gives 0 or less and
  // is raised to the minimum.
  double x = (static_cast<double>(fanCode) - kFanZeroCode) / kFanFullSpan * 100;
  // Written as !(x >= min) so that a NaN would also be raised to the minimum.
  if (!(x >= kMinCooling)) x = kMinCooling;
  if (x > kMaxCooling) x = kMaxCooling;
  return x;
}

int EsrDecimals(double esr) {
  // Each band the ESR reaches costs one decimal. For example, 50 fails 9.9999991 and passes
  // 99.999991, so it gets 5 decimals. A negative ESR gets 6.
  constexpr double kBands[] = {9.9999991, 99.999991, 999.99991, 9999.9991, 99999.991, 999999.91};
  int decimals = 6;
  for (double band : kBands) {
    if (esr < band) return decimals;
    --decimals;
  }
  // Reached from 999999.91 upward, and also for a NaN, which fails every comparison.
  return 0;
}

std::optional<int> PotentialInputDecimals(std::uint8_t model, std::uint8_t fineRange) {
  if (!IsModelCode(model)) return std::nullopt;
  // The fine range of the KVR-M1 and KVR-M3 resolves a millivolt.
  const bool millivolts = fineRange != 0 && (model == KvrM1 || model == KvrM3);
  // Three decimals apply only to a nonzero fine range on those two models. Every other valid
  // model, and a fine range on any other model, gets 2.
  return millivolts ? 3 : 2;
}

std::string StabilizationText(std::int32_t value) {
  // Sixteen characters hold the eight hex digits of any 32-bit value. For 255, to_chars gives
  // "ff", which is upper-cased to "FF" and padded to "0000FF".
  char digits[16];
  // Taken as the 32 bits it holds: the analyzer sends 24, never a sign.
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(value), 16).ptr;
  std::string text(digits, end);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return platform::PadLeftZeros(text, 6);
}

void WorkingParametersView(const LinkState& link, int viewed, platform::UiLanguage lang, FormView& view) {
  const std::size_t i = AnalyzerSlot(viewed);
  // The unlinked branch runs before the language check, so an unlinked analyzer reads unknown even
  // with no language chosen, and its mode label goes back to black.
  if (link.AnalyzerLinked[i] == 0) {
    for (std::string_view name : kWorkingParameterLabels) view[name].text = std::string(kUnknownValue);
    for (std::string_view name : kFlashErrorLabels) view[name].text = std::string(kUnknownValue);
    ControlWrite& mode = view["LabelDiMd"];
    mode.text = std::string(kUnknownValue);
    mode.font_color = platform::clBlack;
    return;
  }
  // Linked but with no language: every label keeps its last text.
  if (lang == platform::UiLanguage::None) return;

  const auto& c = link.RawChannelAverage[i];
  const auto& flags = link.StatusFlags[i];
  const ModelParameterTable& mp = link.ModelParameters;
  const double busLsb = mp[ModelBusVoltageLsb];
  // The current range picks both the scale of the current codes and their decimals. The fine range
  // uses the fine LSB with 2 decimals, otherwise 1 decimal applies. The same LSB also scales the
  // set current at LabelISt.
  const bool fineCurrent = link.OutputCurrentRange[i] != 0;
  const double currentLsb = fineCurrent ? mp[ModelFineCurrentLsb] : mp[ModelCurrentLsb];
  const int currentDecimals = fineCurrent ? 2 : 1;
  // set assigns one label's text, code reads one raw channel average by its enum, and both writes
  // a code/value pair, putting the unknown value in place of any empty optional.
  const auto set = [&view](std::string_view name, std::string text) { view[name].text = std::move(text); };
  const auto code = [&c](RawChannel channel) { return c[static_cast<std::size_t>(channel)]; };
  const auto both = [&set](std::string_view codeLabel, std::string_view valueLabel, std::optional<std::string> codeText,
                           std::optional<std::string> valueText) {
    set(codeLabel, codeText.value_or(std::string(kUnknownValue)));
    set(valueLabel, valueText.value_or(std::string(kUnknownValue)));
  };

  set("LabelUOUTADC", Integer(code(RawUoutCode)));
  set("LabelUOUT", Value(code(RawUout) * busLsb, 2, kVoltUnit(lang)));
  // The battery voltage is shown only while its relay flag is set. Otherwise both of its labels
  // read unknown.
  if (flags[FlagRelayUbat] != 0) {
    both("LabelUBATADC", "LabelUBAT", Integer(code(RawUbatCode)), Value(code(RawUbat) * busLsb, 2, kVoltUnit(lang)));
  } else {
    both("LabelUBATADC", "LabelUBAT", std::nullopt, std::nullopt);
  }
  set("LabelUVADC", Integer(code(RawUvCode)));
  set("LabelUV", Value(code(RawUv) * busLsb, 2, kVoltUnit(lang)));
  // The same relay flag also decides LabelPObj below, which multiplies the potential-input voltage
  // by the output current.
  if (flags[FlagRelayPotential] != 0) {
    set("LabelUBNCADC", Integer(code(RawUbncCode)));
    // A model code that is none of the four leaves the value as it was.
    if (const auto decimals = PotentialInputDecimals(link.AnalyzerModel[i], link.PotentialInputRange[i])) {
      set("LabelUBNC", Value(link.PotentialInputVoltageAvg[i], *decimals, kVoltUnit(lang)));
    }
  } else {
    both("LabelUBNCADC", "LabelUBNC", std::nullopt, std::nullopt);
  }
  set("LabelICHADC", Integer(code(RawIchCode)));
  set("LabelICH", Value(code(RawIch) * currentLsb, currentDecimals, kAmpereUnit(lang)));
  set("LabelIDCHADC", Integer(code(RawIdchCode)));
  set("LabelIDCH", Value(code(RawIdch) * currentLsb, currentDecimals, kAmpereUnit(lang)));
  set("LabelI0ADC", Integer(CurrentZeroOffset(code(RawIZeroCode))));
  set("LabelTOBJADC", Integer(code(RawTobjCode)));
  set("LabelTOBJ", flags[FlagNoObjectSensor] == 0 ? Value(CelsiusFromTenthsKelvin(code(RawTobj)), 1, kDegreesUnit)
                                                  : std::string(kUnknownValue));
  set("LabelTLDADC", Integer(code(RawTldCode)));
  set("LabelTLD", Value(CelsiusFromTenthsKelvin(code(RawTld)), 1, kDegreesUnit));
  set("LabelTINVADC", Integer(code(RawTinvCode)));
  set("LabelTINV", Value(CelsiusFromTenthsKelvin(code(RawTinv)), 1, kDegreesUnit));
  set("LabelTCTRLADC", Integer(code(RawTctrlCode)));
  set("LabelTCTRL", Value(CelsiusFromTenthsKelvin(code(RawTctrl)), 1, kDegreesUnit));
  set("LabelESRdIADC", Integer(link.EsrDeltaICode[i]));
  set("LabelESRdI", Value(link.EsrDeltaI[i], 2, kAmpereUnit(lang)));
  set("LabelESRdUADC", Integer(link.EsrDeltaUCode[i]));
  set("LabelESRdU", Value(link.EsrDeltaU[i], 3, kVoltUnit(lang)));
  set("LabelESRADC", Integer(link.EsrCode[i]));
  set("LabelESR", Value(link.Esr[i], EsrDecimals(link.Esr[i]), kOhmUnit(lang), kEsrPrecision));
  set("LabelPObj", flags[FlagRelayPotential] != 0
                       ? Value(link.PotentialInputVoltageAvg[i] * link.OutputCurrentAvg[i], 0, kWattUnit(lang))
                       : std::string(kUnknownValue));
  set("LabelPINV", Value(code(RawUout) * busLsb * link.OutputCurrentAvg[i], 0, kWattUnit(lang)));
  set("LabelFnPWM", Integer(code(RawFanPwm)));
  set("LabelFnPWR", Value(CoolingPercent(code(RawFanPwm)), 0, kPercentUnit));
  set("LabelIStPwm", Integer(code(RawCurrentPwm)));
  set("LabelIStADC", Integer(code(RawSetCurrentCode)));
  set("LabelISt", Value(code(RawSetCurrentCode) * currentLsb * kSetCurrentFactor, currentDecimals, kAmpereUnit(lang)));
  set("LabelIPGUSt", StabilizationText(link.StabilizationParam[i]));

  // The memory error counters, the same in both languages.
  set(kFlashErrorLabels[0], Integer(link.FlashWriteErrors[i]));
  set(kFlashErrorLabels[1], Integer(link.FlashReadErrors[i]));
  set(kFlashErrorLabels[2], Integer(link.FlashCrcErrors[i]));

  // Written last: ApplyDeviceMode fills the mode label from the analyzer's mode for the State
  // page.
  ApplyDeviceMode(view["LabelDiMd"], link.AnalyzerMode[i], lang, ModeLabel::StatePage);
}

}  // namespace station
