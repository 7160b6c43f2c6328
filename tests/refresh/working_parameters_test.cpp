// The working parameters of the viewed analyzer: the formulas with their
// signed arithmetic on unsigned channel averages, the rounding of the
// displayed values, the units in both languages (the degree with a
// Cyrillic Es), the rows that need a relay, and the unlinked display.

#include "refresh/working_parameters.h"

#include <gtest/gtest.h>

#include "link/protocol.h"
#include "tests/refresh/shown_controls.h"

namespace station {
namespace {

using platform::clBlack;

// CurrentZeroOffset subtracts 16384 as signed arithmetic. Codes below the midpoint give negatives
// (16380 gives -4), and 65535 gives 49151 rather than a wrapped value.
TEST(WorkingParameterFormulas, SignedArithmeticOnUnsignedCodes) {
  EXPECT_EQ(CurrentZeroOffset(16380), -4);
  EXPECT_EQ(CurrentZeroOffset(16384), 0);
  EXPECT_EQ(CurrentZeroOffset(0), -16384);
  EXPECT_EQ(CurrentZeroOffset(65535), 49151);

  // CoolingPercent has a 3 percent floor up to 508 and a 100 percent ceiling from 4000 up. The
  // points between lie on one straight line: 850 gives 12.5 and 2200 gives 50, both at about
  // 0.0278 percent per code above 508.
  const struct {
    std::uint32_t code;
    double percent;
  } fans[] = {{0, 3}, {400, 3}, {508, 3}, {850, 12.5}, {2200, 50}, {4000, 100}, {4400, 100}, {65535, 100}};
  for (const auto& f : fans) EXPECT_DOUBLE_EQ(CoolingPercent(f.code), f.percent) << f.code;

  // The temperature channels count in 0.1 K.
  EXPECT_NEAR(CelsiusFromTenthsKelvin(2732), 0.0, 1e-9);
  // 2732 tenths of a kelvin is 0 degrees Celsius, so one tenth less is -0.1, and a code of 0 is
  // -273.2.
  EXPECT_NEAR(CelsiusFromTenthsKelvin(2731), -0.1, 1e-9);
  EXPECT_NEAR(CelsiusFromTenthsKelvin(0), -273.2, 1e-9);
}

// EsrDecimals gives six decimals below 10 and one fewer per decade, reaching none from 1000000 up.
// Each band ends just past 9.999999, 99.99999 and so on, so 9.9999991 already takes 5 decimals.
// Zero and negative values take the six-decimal band.
TEST(WorkingParameterFormulas, EsrDecimalsByMagnitude) {
  const struct {
    double esr;
    int decimals;
  } cases[] = {{-1, 6},          {0, 6},         {0.5, 6},       {9.999999, 6}, {9.9999991, 5},
               {12.5, 5},        {99.99999, 5},  {99.999991, 4}, {999.9999, 4}, {999.99991, 3},
               {9999.9991, 2},   {99999.991, 1}, {999999.9, 1},  {999999.91, 0}, {2000000, 0}};
  for (const auto& c : cases) EXPECT_EQ(EsrDecimals(c.esr), c.decimals) << c.esr;
}

// The fine range flag gives 3 decimals on KvrM1 and KvrM3 but 2 on KvrM2 and KvrM4, and coarse
// gives 2 on all four. Any other code, including ModelNone, gives nullopt.
TEST(WorkingParameterFormulas, PotentialInputDecimalsByModelAndRange) {
  const struct {
    std::uint8_t model;
    std::uint8_t fine;
    std::optional<int> decimals;
  } cases[] = {{KvrM1, 0, 2}, {KvrM1, 1, 3}, {KvrM2, 0, 2}, {KvrM2, 1, 2},       {KvrM3, 0, 2},
               {KvrM3, 1, 3}, {KvrM4, 0, 2}, {KvrM4, 1, 2}, {0, 1, std::nullopt}, {ModelNone, 0, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(PotentialInputDecimals(c.model, c.fine), c.decimals) << int(c.model);
}

// The value is zero-padded to six upper-case hex digits, and wider values are not cut, so
// 0x1234567 keeps all seven.
TEST(WorkingParameterFormulas, StabilizationInUpperCaseHexOfAtLeastSixDigits) {
  EXPECT_EQ(StabilizationText(0), "000000");
  EXPECT_EQ(StabilizationText(255), "0000FF");
  EXPECT_EQ(StabilizationText(0xABCDEF), "ABCDEF");
  EXPECT_EQ(StabilizationText(0x1234567), "1234567");
}

// In this fixture, analyzer 0 is a linked KvrM1 whose scale factors come from
// UpdateModelParameters. Code sets one raw channel average and Flag one status flag of an
// analyzer. Pass renders the view for a language and a viewed analyzer and applies it to shown.
class WorkingParametersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link.AnalyzerModel[0] = KvrM1;
    UpdateModelParameters(link);  // bus 0.00675 V, current 0.009375 / 0.0025 A per code
    link.AnalyzerLinked[0] = 1;
  }
  void Code(int analyzer, RawChannel channel, std::uint32_t value) {
    link.RawChannelAverage[static_cast<std::size_t>(analyzer)][channel] = value;
  }
  void Flag(int analyzer, int row, bool on) {
    link.StatusFlags[static_cast<std::size_t>(analyzer)][static_cast<std::size_t>(row)] = on ? 1 : 0;
  }
  void Pass(platform::UiLanguage lang, int viewed = 0) {
    FormView view;
    WorkingParametersView(link, viewed, lang, view);
    shown.Apply(view);
  }

  LinkState link;
  test::ShownControls shown;
};

// The expected texts follow from the codes. RawUout 2000 x 0.00675 V is 13.50 V, RawUbat 1800
// gives 12.15 and RawUv 3000 gives 20.25. RawIch 1000 x 0.009375 A is 9.375, shown as 9.4. RawTld
// 2982 is 25.0 degrees and RawTctrl 3232 is 50.0.
TEST_F(WorkingParametersTest, EveryRowInBothLanguages) {
  Code(0, RawUoutCode, 41234);
  Code(0, RawUout, 2000);
  Code(0, RawUbatCode, 41000);
  Code(0, RawUbat, 1800);
  Code(0, RawUvCode, 30000);
  Code(0, RawUv, 3000);
  Code(0, RawUbncCode, 12345);
  Code(0, RawIchCode, 500);
  Code(0, RawIch, 1000);
  Code(0, RawIdchCode, 7);
  Code(0, RawIdch, 0);
  Code(0, RawIZeroCode, 16380);
  Code(0, RawTobjCode, 1111);
  Code(0, RawTobj, 2731);
  Code(0, RawTldCode, 2222);
  Code(0, RawTld, 2982);
  Code(0, RawTinvCode, 3333);
  Code(0, RawTinv, 2732);
  Code(0, RawTctrlCode, 4444);
  Code(0, RawTctrl, 3232);
  Code(0, RawFanPwm, 850);
  Code(0, RawCurrentPwm, 900);
  Code(0, RawSetCurrentCode, 100);
  link.PotentialInputVoltageAvg[0] = 3.2;
  link.PotentialInputRange[0] = 1;
  link.OutputCurrentAvg[0] = -10.5;  // discharging
  link.EsrDeltaICode[0] = -400;
  link.EsrDeltaI[0] = -1.125;
  link.EsrDeltaUCode[0] = 321;
  link.EsrDeltaU[0] = 0.0125;
  link.EsrCode[0] = 524288;
  link.Esr[0] = 0.5;
  link.StabilizationParam[0] = 255;
  link.FlashWriteErrors[0] = 3;
  link.FlashReadErrors[0] = 0;
  link.FlashCrcErrors[0] = 65535;
  // ModeIdle is expected to show as IDLE in English.
  link.AnalyzerMode[0] = ModeIdle;
  // Both relay flags are set so that the battery and potential-input rows show values. The relay
  // test below shows those rows as "?" without them.
  Flag(0, FlagRelayUbat, true);
  Flag(0, FlagRelayPotential, true);

  const struct {
    const char* label;
    const char* en;
    const char* ru;
  } rows[] = {
      {"LabelUOUTADC", "41234", "41234"},
      {"LabelUOUT", "13.50 V", "13.50 В"},
      {"LabelUBATADC", "41000", "41000"},
      {"LabelUBAT", "12.15 V", "12.15 В"},
      {"LabelUVADC", "30000", "30000"},
      {"LabelUV", "20.25 V", "20.25 В"},
      {"LabelUBNCADC", "12345", "12345"},
      {"LabelUBNC", "3.200 V", "3.200 В"},  // KVR-M1, fine range
      {"LabelICHADC", "500", "500"},
      {"LabelICH", "9.4 A", "9.4 А"},  // coarse: 9.375 A, 1 decimal
      {"LabelIDCHADC", "7", "7"},
      {"LabelIDCH", "0.0 A", "0.0 А"},
      {"LabelI0ADC", "-4", "-4"},
      {"LabelTOBJADC", "1111", "1111"},
      {"LabelTOBJ", "-0.1 \u00B0\u0421", "-0.1 \u00B0\u0421"},
      {"LabelTLDADC", "2222", "2222"},
      {"LabelTLD", "25.0 \u00B0\u0421", "25.0 \u00B0\u0421"},
      {"LabelTINVADC", "3333", "3333"},
      {"LabelTINV", "0.0 \u00B0\u0421", "0.0 \u00B0\u0421"},
      {"LabelTCTRLADC", "4444", "4444"},
      {"LabelTCTRL", "50.0 \u00B0\u0421", "50.0 \u00B0\u0421"},
      {"LabelESRdIADC", "-400", "-400"},
      {"LabelESRdI", "-1.13 A", "-1.13 А"},  // away from zero
      {"LabelESRdUADC", "321", "321"},
      {"LabelESRdU", "0.013 V", "0.013 В"},
      {"LabelESRADC", "524288", "524288"},
      {"LabelESR", "0.500000 Ohm", "0.500000 Ом"},
      {"LabelPObj", "-34 W", "-34 Вт"},    // 3.2 V x -10.5 A
      {"LabelPINV", "-142 W", "-142 Вт"},  // 13.5 V x -10.5 A
      {"LabelFnPWM", "850", "850"},
      {"LabelFnPWR", "13 %", "13 %"},  // 12.5 rounds away from zero
      {"LabelIStPwm", "900", "900"},
      {"LabelIStADC", "100", "100"},
      {"LabelISt", "3.8 A", "3.8 А"},  // 100 x 0.009375 x 4 = 3.75
      {"LabelIPGUSt", "0000FF", "0000FF"},
      {"LabelFlashSvErr", "3", "3"},
      {"LabelFlashRdErr", "0", "0"},
      {"LabelFlashCsErr", "65535", "65535"},
      {"LabelDiMd", "IDLE", "ПРОСТОЙ"},
  };
  // The same link state is rendered in each language. Codes and numbers are identical, and only
  // the unit texts and the mode name change.
  for (platform::UiLanguage lang : {platform::UiLanguage::English, platform::UiLanguage::Russian}) {
    Pass(lang);
    for (const auto& r : rows) EXPECT_EQ(shown.Text(r.label), lang == platform::UiLanguage::English ? r.en : r.ru) << r.label;
  }
  // The row table must stay exactly four entries longer than kWorkingParameterLabels, so adding a
  // label needs a row here.
  EXPECT_EQ(std::size(rows), kWorkingParameterLabels.size() + 4);
  // The Russian unit letters are Cyrillic (В, А, Ом, Вт).
  EXPECT_EQ(shown.Text("LabelUOUT"), "13.50 \u0412");
  EXPECT_EQ(shown.Text("LabelICH"), "9.4 \u0410");
  EXPECT_EQ(shown.Text("LabelESR"), "0.500000 \u041E\u043C");
  EXPECT_EQ(shown.Text("LabelPINV"), "-142 \u0412\u0442");
}

TEST_F(WorkingParametersTest, FineCurrentRangeAndTheEdgesOfTheDisplays) {
  link.OutputCurrentRange[0] = 1;
  Code(0, RawIch, 1000);
  Code(0, RawSetCurrentCode, 1000);
  Code(0, RawFanPwm, 400);
  Code(0, RawIZeroCode, 0);
  link.Esr[0] = 12.5;
  Pass(platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelICH"), "2.50 A");
  EXPECT_EQ(shown.Text("LabelISt"), "10.00 A");
  EXPECT_EQ(shown.Text("LabelFnPWR"), "3 %");
  EXPECT_EQ(shown.Text("LabelI0ADC"), "-16384");
  EXPECT_EQ(shown.Text("LabelESR"), "12.50000 Ohm");
  // A second render of the same fixture checks the far ends: an ESR of two million takes no
  // decimals, and a fan code past 4000 stays at 100 percent.
  link.Esr[0] = 2000000;
  Code(0, RawFanPwm, 4400);
  Pass(platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelESR"), "2000000 Ohm");
  EXPECT_EQ(shown.Text("LabelFnPWR"), "100 %");
}

// The relay flags are left off, so the battery voltage, potential-input and object power rows show
// "?" even with codes set. The no-sensor flag blanks the object temperature but not its code. The
// output voltage row shows 0.00 V from an unset channel, needing neither.
TEST_F(WorkingParametersTest, RowsThatNeedARelayOrTheSensor) {
  Code(0, RawUbatCode, 41000);
  Code(0, RawTobjCode, 1111);
  Code(0, RawTobj, 2732);
  Flag(0, FlagNoObjectSensor, true);
  Pass(platform::UiLanguage::English);
  for (const char* label : {"LabelUBATADC", "LabelUBAT", "LabelUBNCADC", "LabelUBNC", "LabelPObj", "LabelTOBJ"}) {
    EXPECT_EQ(shown.Text(label), "?") << label;
  }
  // The code of the Object temperature is shown without the sensor.
  EXPECT_EQ(shown.Text("LabelTOBJADC"), "1111");
  EXPECT_EQ(shown.Text("LabelUOUT"), "0.00 V");
}

// KvrM2 in the fine range gives two decimals, so 3.2 shows as 3.20. After the model code becomes
// 0, the second pass leaves LabelUBNC at its earlier text even though the voltage changed to 4.0.
// The code row in the same pass updates to 999.
TEST_F(WorkingParametersTest, PotentialInputsOfAModelTheTableHasNotKeepTheirValue) {
  // A slave linked by a log block before its first status frame has no
  // model yet: the value stays, its code is shown.
  link.AnalyzerLinked[3] = 1;
  link.AnalyzerModel[3] = KvrM2;
  Flag(3, FlagRelayPotential, true);
  link.PotentialInputVoltageAvg[3] = 3.2;
  link.PotentialInputRange[3] = 1;
  Pass(platform::UiLanguage::English, 3);
  EXPECT_EQ(shown.Text("LabelUBNC"), "3.20 V");
  link.AnalyzerModel[3] = 0;
  link.PotentialInputVoltageAvg[3] = 4.0;
  Code(3, RawUbncCode, 999);
  Pass(platform::UiLanguage::English, 3);
  EXPECT_EQ(shown.Text("LabelUBNC"), "3.20 V");
  EXPECT_EQ(shown.Text("LabelUBNCADC"), "999");
}

// Mode code 200 must first show OBJECT FAULT, so the reset that follows can be seen. Once analyzer
// 0 is unlinked, every working-parameter, flash error and mode label shows "?" and the mode font
// is black, both in English and with no language.
TEST_F(WorkingParametersTest, NotLinkedShowsQuestionMarksInAnyLanguage) {
  link.AnalyzerMode[0] = 200;
  Pass(platform::UiLanguage::English);
  ASSERT_EQ(shown.Text("LabelDiMd"), "OBJECT FAULT");
  link.AnalyzerLinked[0] = 0;
  for (platform::UiLanguage lang : {platform::UiLanguage::English, platform::UiLanguage::None}) {
    Pass(lang);
    for (std::string_view label : kWorkingParameterLabels) EXPECT_EQ(shown.Text(label), "?") << label;
    for (std::string_view label : kFlashErrorLabels) EXPECT_EQ(shown.Text(label), "?") << label;
    EXPECT_EQ(shown.Text("LabelDiMd"), "?");
    EXPECT_EQ(shown["LabelDiMd"].font_color, clBlack);
  }
}

// Unlike the unlinked case, a linked analyzer with no language gives an empty view, so the values
// of the earlier Russian pass are not overwritten.
TEST_F(WorkingParametersTest, NoLanguageLeavesALinkedAnalyzersValues) {
  Code(0, RawUoutCode, 5);
  Pass(platform::UiLanguage::Russian);
  Code(0, RawUoutCode, 6);
  FormView view;
  WorkingParametersView(link, 0, platform::UiLanguage::None, view);
  EXPECT_TRUE(view.Empty());
}

// Viewing analyzer 2 shows its own RawUout of 2000, not analyzer 0's 1000. It is scaled by the
// master's KvrM1 factor to 13.50 V, even though analyzer 2 is a KvrM2.
TEST_F(WorkingParametersTest, ViewedSlaveUsesTheMastersScale) {
  link.AnalyzerLinked[2] = 1;
  link.AnalyzerModel[2] = KvrM2;  // another model: shown with the master's LSBs
  Code(2, RawUout, 2000);
  Code(0, RawUout, 1000);
  Pass(platform::UiLanguage::English, 2);
  EXPECT_EQ(shown.Text("LabelUOUT"), "13.50 V");
}

}  // namespace
}  // namespace station
