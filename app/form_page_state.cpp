// The State page: the alarm triggers and status flags, the working
// parameters and mode, the memory and the clock of the analyzer chosen in
// the selector at the top right.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

#include "app/form_build.h"
#include "app/form_widgets.h"
#include "app/main_form.h"

using namespace formbuild;

// Builds three columns: the alarm triggers at x 0, working parameters and flags at x 320, and the
// selector, memory and clock at x 640 and beyond.
void TMF::BuildStatePage() {
  QWidget* page = TabSheetState;
  // All rows in the alarm, parameter, flag and memory lists are 14 px apart.
  constexpr int kPitch = 14;

  // Column 1: the 28 alarm triggers; "Disable" under the instant step
  // completion row.
  GroupBoxAlm = Group(page, QStringLiteral("GroupBoxAlm"), QStringLiteral(" Emergency triggers "), 0, 0, 318, 430);
  // The caption, state pointer and object name at index i describe the same row. Reordering one
  // array means reordering all three.
  const char* alarmCaptions[28] = {
      "Overvoltage on the OUT+ bus:", "Overvoltage on the BAT+ bus:", "Overvoltage on the power rail:",
      "Overvoltage on potential inputs:", "Over charge current:", "Over discharge current:", "Load overheating:",
      "Inverter overheating:", "Controller overheating:", "Reverse polarity on the BAT+ bus:",
      "Reverse polarity on the potential inputs:", "Power supply failure:", "Inverter failure:",
      "Cooling fan failure:", "Overload of switches of the inverter:", "Power overload:", "Stabilization failure:",
      "Instant step completion:", "Object connection circuits failure:", "Voltage limitation Umin:",
      "Voltage limitation Umax:", "Voltage limitation ICHmax:", "Voltage limitation IDCHmax:",
      "Object temperature limitation Tmin:", "Object temperature limitation Tmax:", "Incorrectly set test program:",
      "Failure of connection with PC (table work):", "Failure of connection with PC (parallel wrk):"};
  // Addresses of the named members, so the loop can fill them in place.
  QLabel** alarmStates[28] = {
      &LabelOvUOUT,  &LabelOvUBAT,    &LabelOvUV,         &LabelOvUBNC,    &LabelOvICH,    &LabelOvIDCH,
      &LabelOvTLD,   &LabelOvTINV,    &LabelOvTCTRL,      &LabelRpUBAT,    &LabelRpUBNC,   &LabelMPSFlt,
      &LabelInvFlt,  &LabelFnFlt,     &LabelINVoL,        &LabelOvP,       &LabelNoStblFlg, &LabelFstStpEndFlg,
      &LabelObjCnctAl, &LabelUMnAl,   &LabelUMxAl,        &LabelICHMxAl,   &LabelIDCHMxAl, &LabelTObjMnAl,
      &LabelTObjMxAl, &LabelPrgAl,    &LabelTblCnctAl,    &LabelRmtCnctAl};
  const char* alarmStateNames[28] = {
      "LabelOvUOUT",   "LabelOvUBAT",  "LabelOvUV",     "LabelOvUBNC",    "LabelOvICH",     "LabelOvIDCH",
      "LabelOvTLD",    "LabelOvTINV",  "LabelOvTCTRL",  "LabelRpUBAT",    "LabelRpUBNC",    "LabelMPSFlt",
      "LabelInvFlt",   "LabelFnFlt",   "LabelINVoL",    "LabelOvP",       "LabelNoStblFlg", "LabelFstStpEndFlg",
      "LabelObjCnctAl", "LabelUMnAl",  "LabelUMxAl",    "LabelICHMxAl",   "LabelIDCHMxAl",  "LabelTObjMnAl",
      "LabelTObjMxAl", "LabelPrgAl",   "LabelTblCnctAl", "LabelRmtCnctAl"};
  int y = 17;
  // The rows run at 17+14i, so row 17 (instant step completion) is at 255. The Disable box then
  // takes y 269, and row 18 moves down to 269+17=286.
  for (int i = 0; i < 28; ++i) {
    LabelAlm[static_cast<std::size_t>(i)] =
        Label(GroupBoxAlm, Numbered("LabelAlm", i + 1), QString::fromLatin1(alarmCaptions[i]), 4, y);
    *alarmStates[i] = Label(GroupBoxAlm, QString::fromLatin1(alarmStateNames[i]), QStringLiteral("?"), 248, y);
    y += kPitch;
    if (i == 17) {
      ChckBFstStpEndDis = Check(GroupBoxAlm, QStringLiteral("ChckBFstStpEndDis"), QStringLiteral("Disable"), 160, y, 90);
      y += 17;
    }
  }

  // Column 2: working parameters with their converter codes, then the
  // status flags.
  GroupBoxWkPrm = Group(page, QStringLiteral("GroupBoxWkPrm"), QStringLiteral(" Working parameters "), 320, 0, 318, 330);
  QWidget* wk = GroupBoxWkPrm;
  constexpr int kCodeX = 194;
  constexpr int kValueX = 240;
  // An unnamed heading over the code column. The rows below it start at y 30.
  Label(wk, QString(), U("АЦП"), kCodeX, 16);
  // There are 21 captions but only 20 Rows entries: the last caption, "Mode:", gets the bold
  // LabelDiMd instead of code and value labels.
  const char* parameterCaptions[21] = {
      "OUT+ bus voltage:", "BAT+ bus voltage:", "Power rail voltage:", "Voltage at potential inputs:",
      "Charge current:", "Discharge current:", "Current zero offset:", "Object temperature:", "Load temperature:",
      "Inverter temperature:", "Controller temperature:", "dI at ESR of Object:", "dU at ESR of Object:",
      "ESR of Object:", "Power at Object terminals:", "Power at Analyzer terminals:", "Cooling intensity:",
      "Current intensity:", "Set charge-discharge current:", "Stabilization parameter:", "Mode:"};
  // A null name means that row has no label in that column; its member pointer is null as well.
  struct Row {
    const char* code;
    QLabel** codeLabel;
    const char* value;
    QLabel** valueLabel;
  };
  const Row rows[20] = {
      {"LabelUOUTADC", &LabelUOUTADC, "LabelUOUT", &LabelUOUT},
      {"LabelUBATADC", &LabelUBATADC, "LabelUBAT", &LabelUBAT},
      {"LabelUVADC", &LabelUVADC, "LabelUV", &LabelUV},
      {"LabelUBNCADC", &LabelUBNCADC, "LabelUBNC", &LabelUBNC},
      {"LabelICHADC", &LabelICHADC, "LabelICH", &LabelICH},
      {"LabelIDCHADC", &LabelIDCHADC, "LabelIDCH", &LabelIDCH},
      {"LabelI0ADC", &LabelI0ADC, nullptr, nullptr},
      {"LabelTOBJADC", &LabelTOBJADC, "LabelTOBJ", &LabelTOBJ},
      {"LabelTLDADC", &LabelTLDADC, "LabelTLD", &LabelTLD},
      {"LabelTINVADC", &LabelTINVADC, "LabelTINV", &LabelTINV},
      {"LabelTCTRLADC", &LabelTCTRLADC, "LabelTCTRL", &LabelTCTRL},
      {"LabelESRdIADC", &LabelESRdIADC, "LabelESRdI", &LabelESRdI},
      {"LabelESRdUADC", &LabelESRdUADC, "LabelESRdU", &LabelESRdU},
      {"LabelESRADC", &LabelESRADC, "LabelESR", &LabelESR},
      {nullptr, nullptr, "LabelPObj", &LabelPObj},
      {nullptr, nullptr, "LabelPINV", &LabelPINV},
      {"LabelFnPWM", &LabelFnPWM, "LabelFnPWR", &LabelFnPWR},
      {"LabelIStPwm", &LabelIStPwm, nullptr, nullptr},
      {"LabelIStADC", &LabelIStADC, "LabelISt", &LabelISt},
      {"LabelIPGUSt", &LabelIPGUSt, nullptr, nullptr},
  };
  y = 30;
  // Row i sits at 30+14i, so Mode (i=20) is at 310, inside the group's 330 px height.
  for (int i = 0; i < 21; ++i) {
    LabelWkPrm[static_cast<std::size_t>(i)] =
        Label(wk, Numbered("LabelWkPrm", i + 1), QString::fromLatin1(parameterCaptions[i]), 4, y);
    // The guard keeps i=20 from reading past the 20 entries of rows.
    if (i < 20) {
      const Row& r = rows[i];
      if (r.code != nullptr) *r.codeLabel = Label(wk, QString::fromLatin1(r.code), QStringLiteral("?"), kCodeX, y);
      if (r.value != nullptr) *r.valueLabel = Label(wk, QString::fromLatin1(r.value), QStringLiteral("?"), kValueX, y);
    } else {
      LabelDiMd = BoldLabel(wk, QStringLiteral("LabelDiMd"), kCodeX, y);
    }
    y += kPitch;
  }

  // The flags group starts 4 px below the parameters group, which ends at y 330.
  GroupBoxFlgs = Group(page, QStringLiteral("GroupBoxFlgs"), QStringLiteral(" Device status flags "), 320, 334, 318, 94);
  const char* flagCaptions[5] = {"Object temperature sensor:", "Relay of voltage UBAT+:",
                                 "Relay for connecting potencial inputs:", "Object pre-connection relay:",
                                 "Object connection relay:"};
  QLabel** flagStates[5] = {&LabelNoTOBJ, &LabelRlUBAT, &LabelRlUBNC, &LabelRlPOUT, &LabelRlOUT};
  const char* flagStateNames[5] = {"LabelNoTOBJ", "LabelRlUBAT", "LabelRlUBNC", "LabelRlPOUT", "LabelRlOUT"};
  // y is reset because the flags are positioned inside their own group.
  y = 17;
  for (int i = 0; i < 5; ++i) {
    LabelTrg[static_cast<std::size_t>(i)] =
        Label(GroupBoxFlgs, Numbered("LabelTrg", i + 1), QString::fromLatin1(flagCaptions[i]), 4, y);
    *flagStates[i] = Label(GroupBoxFlgs, QString::fromLatin1(flagStateNames[i]), QStringLiteral("?"), 218, y);
    y += kPitch;
  }

  // Column 3: the analyzer selector (top right), memory and clock.
  Label_PrllDViewNm = Label(page, QStringLiteral("Label_PrllDViewNm"), QStringLiteral("Device:"), 646, 4);
  // Index 0 is the master and index n is slave n, matching the link rows' numbering on the
  // Settings page.
  QStringList analyzers{QStringLiteral("Master")};
  for (int n = 1; n < kAnalyzerCount; ++n) analyzers << U("Slave №") + Numbered("", n);
  ComboB_PrllDViewNm = Combo(page, QStringLiteral("ComboB_PrllDViewNm"), 700, 1, 110, analyzers, 0);
  // The selector and its caption are hidden at design; other code decides when they appear.
  Label_PrllDViewNm->hide();
  ComboB_PrllDViewNm->hide();

  GroupBoxMem = Group(page, QStringLiteral("GroupBoxMem"), QStringLiteral(" Device memory "), 640, 24, 231, 162);
  QWidget* mem = GroupBoxMem;
  constexpr int kMemValueX = 142;
  constexpr int kMemPercentX = 196;
  const char* memoryCaptions[10] = {"Records",    "Filling:",     "Filling> 50%:",          "Overflow:",
                                    "Buffer overflow:", "State:", "Data loading progress:", "Write errors:",
                                    "Read errors:", "CRC errors:"};
  // LabelMem[0] ("Records") is a heading over the value column, beside an unnamed "%" heading over
  // the percent column. Captions 1 to 9 sit at x 4 on rows 30, 44, and so on.
  LabelMem[0] = Label(mem, Numbered("LabelMem", 1), QString::fromLatin1(memoryCaptions[0]), kMemValueX, 16);
  Label(mem, QString(), QStringLiteral("%"), kMemPercentX, 16);
  for (int i = 1; i < 10; ++i) {
    LabelMem[static_cast<std::size_t>(i)] =
        Label(mem, Numbered("LabelMem", i + 1), QString::fromLatin1(memoryCaptions[i]), 4, 16 + i * kPitch);
  }
  // This uses the same formula as the caption rows, so memRow(1)=30 puts each value beside its
  // caption.
  auto memRow = [](int i) { return 16 + i * kPitch; };
  LabelEEKpCnt = Label(mem, QStringLiteral("LabelEEKpCnt"), QStringLiteral("?"), kMemValueX, memRow(1));
  LabelEEKpCntPnt = Label(mem, QStringLiteral("LabelEEKpCntPnt"), QStringLiteral("?"), kMemPercentX, memRow(1));
  LabelFLASHKp80Pnt = Label(mem, QStringLiteral("LabelFLASHKp80Pnt"), QStringLiteral("?"), kMemValueX, memRow(2));
  LabelFLASHKpOvf = Label(mem, QStringLiteral("LabelFLASHKpOvf"), QStringLiteral("?"), kMemValueX, memRow(3));
  LabelFLASHKpBftOvf = Label(mem, QStringLiteral("LabelFLASHKpBftOvf"), QStringLiteral("?"), kMemValueX, memRow(4));
  LabelFLASHAl = Label(mem, QStringLiteral("LabelFLASHAl"), QStringLiteral("?"), kMemValueX, memRow(5));
  ProgressBarEEKp = Progress(mem, QStringLiteral("ProgressBarEEKp"), kMemValueX, memRow(6) + 1, 82, 11, 100);
  LabelFlashSvErr = Label(mem, QStringLiteral("LabelFlashSvErr"), QStringLiteral("?"), kMemValueX, memRow(7));
  LabelFlashRdErr = Label(mem, QStringLiteral("LabelFlashRdErr"), QStringLiteral("?"), kMemValueX, memRow(8));
  LabelFlashCsErr = Label(mem, QStringLiteral("LabelFlashCsErr"), QStringLiteral("?"), kMemValueX, memRow(9));

  // Each value stands under its caption: the captions fill the column.
  GroupBoxAdd = Group(page, QStringLiteral("GroupBoxAdd"), QStringLiteral(" Additionally "), 640, 190, 231, 110);
  const char* addCaptions[3] = {"Analyzer clock run:", "Period of data receipt, ms:", "Analyzer operating time, h:"};
  QLabel** addValues[3] = {&Label_DTime, &LabelPntTmStp, &Label_OPERTime};
  const char* addValueNames[3] = {"Label_DTime", "LabelPntTmStp", "Label_OPERTime"};
  // Captions sit at 17+30i and their values 14 px lower, indented to x 20. The last value (i=2)
  // lands at 91, inside the group's 110 px height.
  for (int i = 0; i < 3; ++i) {
    LabelAdd[static_cast<std::size_t>(i)] =
        Label(GroupBoxAdd, Numbered("LabelAdd", i + 1), QString::fromLatin1(addCaptions[i]), 4, 17 + i * 30);
    *addValues[i] = Label(GroupBoxAdd, QString::fromLatin1(addValueNames[i]), QStringLiteral("?"), 20, 31 + i * 30);
  }
}
