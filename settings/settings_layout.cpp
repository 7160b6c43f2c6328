/*
 * Builds, once, the table describing every line of the settings file: its encoding, where its
 * value lives, its element index, its first-start text and optional clamp bounds. BuildLayout
 * appends lines strictly in file order through LayoutBuilder, so a line's number is simply its
 * position. Helper functions add the program block and the two chart groups as unbroken runs.
 * SettingsFileLayout returns the finished table, which both the load and the save walk.
 */
#include "settings/settings_layout.h"

#include <array>

#include "link/analyzers.h"
#include "program/program_block.h"
#include "platform/text.h"

namespace station {

namespace {

using Enc = SettingsEncoding;
using Slot = SettingsSlot;

// "02" .. "20": the two-digit number of a numbered control.
std::string TwoDigits(int n) { return platform::PadLeftZeros(std::to_string(n), 2); }

// Appends lines in call order; each helper fixes the encoding and slot that one kind of control
// needs.
class LayoutBuilder {
 public:
  LayoutBuilder() { lines_.reserve(kSettingsLineCount); }

  void Add(Enc encoding, Slot slot, std::string name, std::optional<std::string> firstStart, int index = 0) {
    lines_.push_back(SettingsLine{encoding, slot, std::move(name), index, std::move(firstStart), {}, {}});
  }
  void Edit(std::string name, std::string firstStart = "") {
    Add(Enc::Text, Slot::Edit, std::move(name), std::move(firstStart));
  }
  // Flags are written as "1" or "0", so the first-start value is stored in that same form.
  void Check(std::string name, bool firstStart = false) {
    Add(Enc::Flag, Slot::CheckBox, std::move(name), firstStart ? "1" : "0");
  }
  void Radio(std::string name, bool firstStart = false) {
    Add(Enc::Flag, Slot::RadioButton, std::move(name), firstStart ? "1" : "0");
  }
  void List(std::string name, int firstStart) {
    Add(Enc::Integer, Slot::List, std::move(name), std::to_string(firstStart));
  }
  void Datum(Enc encoding, Slot slot, std::string name, std::string firstStart, int index = 0) {
    Add(encoding, slot, std::move(name), std::move(firstStart), index);
  }
  // Sets bounds on the line added just before, so it must follow at least one Add.
  void Clamp(int minimum, int maximum) {
    lines_.back().minimum = minimum;
    lines_.back().maximum = maximum;
  }
  int Next() const { return static_cast<int>(lines_.size()); }
  // Moves the lines out, so it is used once, at the end of the build.
  std::vector<SettingsLine> Take() { return std::move(lines_); }

 private:
  std::vector<SettingsLine> lines_;
};

// The highest ESR period or pulse code.
constexpr int kEsrCodeMax = kEsrPeriodCodeCount - 1;
// Period and pulse lines share the single kEsrCodeMax clamp, which holds only while both code sets
// have the same size.
static_assert(kEsrPulseCodeCount == kEsrPeriodCodeCount);

// The test program in the step editor, the program block, line for line as
// the program file holds it.
void AddProgramBlock(LayoutBuilder& b) {
  // Each program block entry maps straight onto a settings line: an index becomes a list item
  // index, a flag a check box, and text an edit, keeping the entry's control name and design
  // value.
  for (const ProgramBlockEntry& e : ProgramBlockLayout()) {
    switch (e.encoding) {
      case ProgramLineEncoding::Index: b.Add(Enc::Integer, Slot::List, e.control, e.designValue); break;
      case ProgramLineEncoding::Flag: b.Add(Enc::Flag, Slot::CheckBox, e.control, e.designValue); break;
      case ProgramLineEncoding::Text: b.Add(Enc::Text, Slot::Edit, e.control, e.designValue); break;
    }
  }
}

void AddRawChart(LayoutBuilder& b) {
  b.List("ComboBChrtRwPrmSlct", 0);
  const std::array<const char*, 8> colorNames = {"U", "I", "P", "R", "T", "Q", "E", "ESR"};
  const std::array<const char*, 10> colors = {"65280",   "255",      "32768", "16711680", "65535",
                                              "0",       "8421504",  "16711935", "0",     "4210752"};
  // Series colours use indexes 0 to 7 and the first eight colours; field and grid further down use
  // entries 8 and 9, so a colour line's index is its position in that array.
  for (int i = 0; i < 8; ++i) {
    b.Datum(Enc::Integer, Slot::RawChartColor, std::string("RawChartColors.") + colorNames[i], colors[i], i);
  }
  for (const char* quantity : {"U", "I", "P", "R", "T", "Q", "E", "Esr"}) {
    b.Edit(std::string("EditChrtRw") + quantity + "Max");
    b.Edit(std::string("EditChrtRw") + quantity + "Min");
  }
  b.Check("CheckB_ChrtPnts");
  b.Datum(Enc::Integer, Slot::RawChartColor, "RawChartColors.Field", colors[8], 8);
  b.Datum(Enc::Integer, Slot::RawChartColor, "RawChartColors.Grid", colors[9], 9);
  b.Radio("RadioB_RAWRzPreview", true);
  b.Radio("RadioB_ClkRzPreview");
}

void AddAnalysisChart(LayoutBuilder& b) {
  b.Datum(Enc::Integer, Slot::AnalysisChartColor, "AnalysisChartColors.LeftSeries", "65280", 0);
  b.Datum(Enc::Integer, Slot::AnalysisChartColor, "AnalysisChartColors.RightSeries", "255", 1);
  const std::array<const char*, 11> series = {"Ta", "ESRa", "Q", "E", "C", "ESRc", "ESRd", "Ilk", "EFq", "EFe", "None"};
  // All eleven left-axis buttons come before the eleven right-axis ones.
  for (const char* side : {"RadioBAnL", "RadioBAnR"}) {
    for (const char* s : series) b.Radio(std::string(side) + s);
  }
  b.Datum(Enc::Integer, Slot::AnalysisChartColor, "AnalysisChartColors.Field", "0", 2);
  b.Datum(Enc::Integer, Slot::AnalysisChartColor, "AnalysisChartColors.Grid", "4210752", 3);
  b.Check("CheckB_AnChrtPnts");
  for (const char* quantity : {"ESR", "Q", "E", "C", "Ilk", "EFq", "EFe"}) {
    b.Edit(std::string("Edit_An") + quantity + "1");
    b.Edit(std::string("Edit_An") + quantity + "2");
  }
  b.Check("CheckB_Clk0Hd");
  b.Check("CheckB_Clk1Hd");
  b.Radio("RadioBAnBN");
  b.Radio("RadioBAnBTa");
}

constexpr std::array<const char*, kSettingsCycleTotalsFieldCount> kCycleTotalsNames = {
    "Duration", "TaSum", "TaCount", "EsrASum", "EsrACount", "Qch",       "Qdch",     "Ech",
    "Edch",     "CSum",  "CCount",  "EsrCSum", "EsrCCount", "EsrDSum", "EsrDCount"};

// True for TaCount, EsrACount, CCount, EsrCCount and EsrDCount; these are stored as integers and
// every other field is stored as a real.
bool CycleTotalsFieldIsCount(int field) { return field == 2 || field == 4 || field == 10 || field == 12 || field == 14; }

constexpr std::array<const char*, kSettingsRecordFieldCount> kRecordFieldNames = {
    "cycle", "step", "mode", "stepTime", "esr", "voltage", "current", "temperature"};

// Matches the Real encoding's 18 decimals, so a first-start real reads the same way as a saved
// one.
const std::string kRealZero = "0.000000000000000000";

std::vector<SettingsLine> BuildLayout() {
  LayoutBuilder b;
  b.Edit("Edit_IP01");                                     // 0
  b.Check("CheckBAuto_IP01");                              // 1
  // This run sits straight after analyzer 1's edit and auto box, so any change to the length of
  // ProgramBlockLayout shifts every later line number.
  AddProgramBlock(b);                                      // 2-538
  b.Edit("Edit_ObjName");                                  // 539
  b.List("ComboBCLK", 1);                                  // 540
  b.List("ComboB_Ch1RAWPrd", 0);                           // 541
  b.Check("CheckB_Ch1ResF");                               // 542
  b.List("ComboB_HdClk", 12);                              // 543
  b.List("ComboB_TmFrmt", 4);                              // 544: the time format indexes the result column forms
  b.Clamp(0, 4);
  b.Check("CheckB_RSvLg");                                 // 545
  b.Datum(Enc::Text, Slot::ProgramFilePath, "ProgramFilePath", "");  // 546
  b.Datum(Enc::Text, Slot::RawFileName, "RawFileName", "");          // 547
  b.Datum(Enc::Text, Slot::PrevRawFile, "PrevRawFile", "");          // 548
  b.Datum(Enc::Text, Slot::ClkFileName, "ClkFileName", "");          // 549
  AddRawChart(b);                                          // 550-579
  // Holds position 580 so that every line after it keeps its number.
  b.Add(Enc::Text, Slot::Unused, "", "");                  // 580
  AddAnalysisChart(b);                                     // 581-625
  b.Check("ChckBFstStpEndDis");                            // 626
  // The active page starts at page 2 and is clamped to 0..6 when read.
  b.Add(Enc::Integer, Slot::ActivePage, "PageControl", "2");  // 627
  b.Clamp(0, 6);
  b.Datum(Enc::Integer, Slot::SavedFormTop, "SavedFormTop", "10");    // 628
  b.Datum(Enc::Integer, Slot::SavedFormLeft, "SavedFormLeft", "10");  // 629
  b.Add(Enc::Integer, Slot::WindowHeight, "MF.Height", std::nullopt);  // 630
  b.Add(Enc::Integer, Slot::WindowWidth, "MF.Width", std::nullopt);    // 631
  const std::array<const char*, 4> esrFirst = {"0", "4", "0", "4"};
  // The four stage codes are clamped to the same code range as the step ESR codes; their
  // first-start codes come from esrFirst in stage order.
  for (int i = 0; i < 4; ++i) {                            // 632-635
    b.Datum(Enc::Integer, Slot::StageEsrCode, "LoggerState.StageEsrCodes[" + std::to_string(i) + "]", esrFirst[i], i);
    b.Clamp(0, kEsrCodeMax);
  }
  for (int f = 0; f < kSettingsCycleTotalsFieldCount; ++f) {  // 636-650
    const bool count = CycleTotalsFieldIsCount(f);
    b.Datum(count ? Enc::Integer : Enc::Real, Slot::CycleTotalsField,
            std::string("LoggerState.CycleTotals.") + kCycleTotalsNames[f], count ? "0" : kRealZero, f);
  }
  b.Datum(Enc::Text, Slot::StageStateCode, "LoggerState.StageStateCode", "");                // 651
  b.Datum(Enc::Real, Slot::PrevStageEndVoltage, "LoggerState.PrevStageEndVoltage", kRealZero);  // 652
  b.Datum(Enc::Real, Slot::PrevStageEndCurrent, "LoggerState.PrevStageEndCurrent", kRealZero);  // 653
  b.Datum(Enc::Text, Slot::PendingEndNote, "PendingEndNote", "");                            // 654
  // The lines alternate per table: I's value and time edits (655, 656), then P's, then R's, each
  // starting at "1".
  for (const char* table : {"I", "P", "R"}) {              // 655-660
    b.Edit(std::string("EditMltVlTbl") + table, "1");
    b.Edit(std::string("EditMltTmTbl") + table, "1");
  }
  b.Datum(Enc::Text, Slot::TableFileName, "TableI.FileName", "", 0);  // 661
  b.Datum(Enc::Text, Slot::TableFileName, "TableP.FileName", "", 1);  // 662
  b.Datum(Enc::Text, Slot::TableFileName, "TableR.FileName", "", 2);  // 663
  b.Datum(Enc::Integer, Slot::RecentRecordsPos, "LoggerState.RecentRecordsPos", "0");  // 664: a ring slot
  // Clamped to the 528 ring slots written below, so a damaged file cannot point outside the ring.
  b.Clamp(0, 527);
  b.Datum(Enc::Integer, Slot::PrevRecordCycle, "LoggerState.PrevRecordCycle", "0");  // 665
  for (int slot = 0; slot < 528; ++slot) {                 // 666-4889
    for (int f = 0; f < kSettingsRecordFieldCount; ++f) {
      // Cycle, step and mode are integers; step time and every field after it are reals.
      const bool real = f >= RecordStepTime;
      b.Datum(real ? Enc::Real : Enc::Integer, Slot::RecentRecordField,
              "LoggerState.RecentRecords[" + std::to_string(slot) + "]." + kRecordFieldNames[f], real ? kRealZero : "0",
              slot * kSettingsRecordFieldCount + f);
    }
  }
  for (int step = 0; step < kStepRowCount; ++step) {       // 4890-4985
    b.Datum(Enc::Integer, Slot::StepEsrPeriod, "StepESRPeriod[" + std::to_string(step) + "]", "0", step);
    b.Clamp(0, kEsrCodeMax);
    b.Datum(Enc::Integer, Slot::StepEsrDuration, "StepESRDuration[" + std::to_string(step) + "]", "0", step);
    b.Clamp(0, kEsrCodeMax);
  }
  b.Datum(Enc::Real, Slot::PrevRecordTime, "LoggerState.PrevRecordTime", kRealZero);  // 4986
  b.Check("CheckB_Prll");                                  // 4987
  for (int n = 2; n <= kAnalyzerCount; ++n) b.Check("CheckB_IP" + TwoDigits(n));      // 4988-5006
  for (int n = 2; n <= kAnalyzerCount; ++n) b.Edit("Edit_IP" + TwoDigits(n));         // 5007-5025
  for (int n = 2; n <= kAnalyzerCount; ++n) b.Check("CheckBAuto_IP" + TwoDigits(n));  // 5026-5044
  b.List("ComboBLang", 0);                                 // 5045: picks every text of the interface
  // Clamped to 0 or 1 when read.
  b.Clamp(0, 1);
  b.List("ComboBRwClkCnt", 0);                             // 5046
  b.List("ComboBRwDt", 0);                                 // 5047
  return b.Take();
}

}  // namespace

// Built on the first call; C++ runs this static initialisation only once, and every later call
// returns the same table.
const std::vector<SettingsLine>& SettingsFileLayout() {
  // Built once; a constant table, not state.
  static const std::vector<SettingsLine> layout = BuildLayout();
  return layout;
}

}  // namespace station
