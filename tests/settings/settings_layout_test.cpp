/*
 * Checks the settings file layout returned by SettingsFileLayout, reading it only through Line. It
 * checks the table's size and how many lines each slot kind takes, and that every used name
 * appears once. It spot-checks where sample values sit, with their encoding and first-start text.
 * It also checks which lines are text and which list values carry index bounds.
 */
#include "settings/settings_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using namespace station;
using Enc = SettingsEncoding;
using Slot = SettingsSlot;

// The int is cast to size_t and passed to at(), so a line past the end, or a negative one that
// wraps to a huge size_t, throws std::out_of_range instead of reading outside the table.
const SettingsLine& Line(int k) { return SettingsFileLayout().at(static_cast<std::size_t>(k)); }

TEST(SettingsLayout, HoldsEveryKindOfValueInTheDocumentedNumbers) {
  const auto& layout = SettingsFileLayout();
  // 5048 lines run from 0 to 5047, the last line the spot checks below name.
  ASSERT_EQ(layout.size(), 5048u);
  std::map<Slot, int> bySlot;
  int data = 0;
  std::set<std::string> names;
  for (const SettingsLine& d : layout) {
    ++bySlot[d.slot];
    // Counts by enum order: every slot that sorts after Unused counts as data.
    if (d.slot > Slot::Unused) ++data;
    // The one Unused line is left out of the name check, so its name need not be unique. A false
    // second from insert marks a repeated name and prints it.
    if (d.slot != Slot::Unused) {
      EXPECT_TRUE(names.insert(d.name).second) << "twice: " << d.name;
    }
  }
  EXPECT_EQ(bySlot[Slot::Edit], 209);
  // Check boxes and radio buttons are counted together. With 26 radio buttons, that leaves 95
  // check boxes.
  EXPECT_EQ(bySlot[Slot::CheckBox] + bySlot[Slot::RadioButton], 121);
  EXPECT_EQ(bySlot[Slot::RadioButton], 26);
  EXPECT_EQ(bySlot[Slot::List], 345);
  EXPECT_EQ(bySlot[Slot::ActivePage], 1);
  EXPECT_EQ(bySlot[Slot::WindowHeight] + bySlot[Slot::WindowWidth], 2);
  // 4369 is 5048 less the 679 lines the slot counts above name: 209 + 121 + 345 + 1 + 2 + 1.
  EXPECT_EQ(data, 4369);
  EXPECT_EQ(bySlot[Slot::Unused], 1);
  // kSettingsUnusedLine must point at the single line whose slot is Unused.
  EXPECT_EQ(Line(kSettingsUnusedLine).slot, Slot::Unused);
}

// Spot checks along the whole map: line, encoding, name and first-start text.
TEST(SettingsLayout, PlacesEachValueOnItsLine) {
  // One expected line: its number, encoding, name and the text written for it on first start.
  struct Case {
    int line;
    Enc encoding;
    const char* name;
    const char* firstStart;
  };
  for (const Case& c : {
           Case{0, Enc::Text, "Edit_IP01", ""},
           Case{1, Enc::Flag, "CheckBAuto_IP01", "0"},
           Case{2, Enc::Integer, "ComboBMdStp01", "0"},
           Case{49, Enc::Integer, "ComboBMdStp48", "0"},
           Case{50, Enc::Text, "EditPrm1Stp01", "1"},
           Case{98, Enc::Integer, "ComboBPrm1Stp01", "0"},
           Case{146, Enc::Text, "EditPrm2Stp01", "1"},
           Case{242, Enc::Text, "EditPrm3Stp01", "1"},
           Case{337, Enc::Integer, "ComboBPrm3Stp48", "0"},
           Case{338, Enc::Flag, "CheckBdUStp01", "0"},
           Case{386, Enc::Integer, "ComboBIRngStp01", "0"},
           Case{434, Enc::Integer, "ComboBESRStp01", "3"},
           Case{481, Enc::Integer, "ComboBESRStp48", "3"},
           Case{482, Enc::Integer, "ComboBESRMdStp01", "0"},
           Case{530, Enc::Text, "Edit_ClkSt", "10"},
           Case{531, Enc::Text, "EditUObjMn", ""},
           Case{536, Enc::Text, "EditTObjMx", ""},
           Case{537, Enc::Text, "EditdU", ""},
           Case{538, Enc::Integer, "ComboBdU", "1"},
           Case{539, Enc::Text, "Edit_ObjName", ""},
           Case{540, Enc::Integer, "ComboBCLK", "1"},
           Case{541, Enc::Integer, "ComboB_Ch1RAWPrd", "0"},
           Case{542, Enc::Flag, "CheckB_Ch1ResF", "0"},
           Case{543, Enc::Integer, "ComboB_HdClk", "12"},
           Case{544, Enc::Integer, "ComboB_TmFrmt", "4"},
           Case{545, Enc::Flag, "CheckB_RSvLg", "0"},
           Case{546, Enc::Text, "ProgramFilePath", ""},
           Case{547, Enc::Text, "RawFileName", ""},
           Case{548, Enc::Text, "PrevRawFile", ""},
           Case{549, Enc::Text, "ClkFileName", ""},
           Case{550, Enc::Integer, "ComboBChrtRwPrmSlct", "0"},
           Case{551, Enc::Integer, "RawChartColors.U", "65280"},
           Case{558, Enc::Integer, "RawChartColors.ESR", "16711935"},
           Case{559, Enc::Text, "EditChrtRwUMax", ""},
           Case{560, Enc::Text, "EditChrtRwUMin", ""},
           Case{574, Enc::Text, "EditChrtRwEsrMin", ""},
           Case{575, Enc::Flag, "CheckB_ChrtPnts", "0"},
           Case{576, Enc::Integer, "RawChartColors.Field", "0"},
           Case{577, Enc::Integer, "RawChartColors.Grid", "4210752"},
           Case{578, Enc::Flag, "RadioB_RAWRzPreview", "1"},
           Case{579, Enc::Flag, "RadioB_ClkRzPreview", "0"},
           Case{581, Enc::Integer, "AnalysisChartColors.LeftSeries", "65280"},
           Case{582, Enc::Integer, "AnalysisChartColors.RightSeries", "255"},
           Case{583, Enc::Flag, "RadioBAnLTa", "0"},
           Case{593, Enc::Flag, "RadioBAnLNone", "0"},
           Case{594, Enc::Flag, "RadioBAnRTa", "0"},
           Case{604, Enc::Flag, "RadioBAnRNone", "0"},
           Case{605, Enc::Integer, "AnalysisChartColors.Field", "0"},
           Case{606, Enc::Integer, "AnalysisChartColors.Grid", "4210752"},
           Case{607, Enc::Flag, "CheckB_AnChrtPnts", "0"},
           Case{608, Enc::Text, "Edit_AnESR1", ""},
           Case{621, Enc::Text, "Edit_AnEFe2", ""},
           Case{622, Enc::Flag, "CheckB_Clk0Hd", "0"},
           Case{623, Enc::Flag, "CheckB_Clk1Hd", "0"},
           Case{624, Enc::Flag, "RadioBAnBN", "0"},
           Case{625, Enc::Flag, "RadioBAnBTa", "0"},
           Case{626, Enc::Flag, "ChckBFstStpEndDis", "0"},
           Case{627, Enc::Integer, "PageControl", "2"},
           Case{628, Enc::Integer, "SavedFormTop", "10"},
           Case{629, Enc::Integer, "SavedFormLeft", "10"},
           Case{632, Enc::Integer, "LoggerState.StageEsrCodes[0]", "0"},
           Case{633, Enc::Integer, "LoggerState.StageEsrCodes[1]", "4"},
           Case{635, Enc::Integer, "LoggerState.StageEsrCodes[3]", "4"},
           Case{636, Enc::Real, "LoggerState.CycleTotals.Duration", "0.000000000000000000"},
           Case{638, Enc::Integer, "LoggerState.CycleTotals.TaCount", "0"},
           Case{646, Enc::Integer, "LoggerState.CycleTotals.CCount", "0"},
           Case{650, Enc::Integer, "LoggerState.CycleTotals.EsrDCount", "0"},
           Case{651, Enc::Text, "LoggerState.StageStateCode", ""},
           Case{652, Enc::Real, "LoggerState.PrevStageEndVoltage", "0.000000000000000000"},
           Case{653, Enc::Real, "LoggerState.PrevStageEndCurrent", "0.000000000000000000"},
           Case{654, Enc::Text, "PendingEndNote", ""},
           Case{655, Enc::Text, "EditMltVlTblI", "1"},
           Case{656, Enc::Text, "EditMltTmTblI", "1"},
           Case{660, Enc::Text, "EditMltTmTblR", "1"},
           Case{661, Enc::Text, "TableI.FileName", ""},
           Case{663, Enc::Text, "TableR.FileName", ""},
           Case{664, Enc::Integer, "LoggerState.RecentRecordsPos", "0"},
           Case{665, Enc::Integer, "LoggerState.PrevRecordCycle", "0"},
           Case{666, Enc::Integer, "LoggerState.RecentRecords[0].cycle", "0"},
           Case{667, Enc::Integer, "LoggerState.RecentRecords[0].step", "0"},
           Case{668, Enc::Integer, "LoggerState.RecentRecords[0].mode", "0"},
           Case{669, Enc::Real, "LoggerState.RecentRecords[0].stepTime", "0.000000000000000000"},
           Case{670, Enc::Real, "LoggerState.RecentRecords[0].esr", "0.000000000000000000"},
           Case{671, Enc::Real, "LoggerState.RecentRecords[0].voltage", "0.000000000000000000"},
           Case{672, Enc::Real, "LoggerState.RecentRecords[0].current", "0.000000000000000000"},
           Case{673, Enc::Real, "LoggerState.RecentRecords[0].temperature", "0.000000000000000000"},
           Case{4882, Enc::Integer, "LoggerState.RecentRecords[527].cycle", "0"},
           Case{4889, Enc::Real, "LoggerState.RecentRecords[527].temperature", "0.000000000000000000"},
           Case{4890, Enc::Integer, "StepESRPeriod[0]", "0"},
           Case{4891, Enc::Integer, "StepESRDuration[0]", "0"},
           Case{4985, Enc::Integer, "StepESRDuration[47]", "0"},
           Case{4986, Enc::Real, "LoggerState.PrevRecordTime", "0.000000000000000000"},
           Case{4987, Enc::Flag, "CheckB_Prll", "0"},
           Case{4988, Enc::Flag, "CheckB_IP02", "0"},
           Case{5006, Enc::Flag, "CheckB_IP20", "0"},
           Case{5007, Enc::Text, "Edit_IP02", ""},
           Case{5025, Enc::Text, "Edit_IP20", ""},
           Case{5026, Enc::Flag, "CheckBAuto_IP02", "0"},
           Case{5044, Enc::Flag, "CheckBAuto_IP20", "0"},
           Case{5045, Enc::Integer, "ComboBLang", "0"},
           Case{5046, Enc::Integer, "ComboBRwClkCnt", "0"},
           Case{5047, Enc::Integer, "ComboBRwDt", "0"},
       }) {
    // Tags every failure inside the loop with the case's line number, since all cases share the
    // same checks.
    SCOPED_TRACE(c.line);
    const SettingsLine& d = Line(c.line);
    EXPECT_EQ(d.encoding, c.encoding);
    EXPECT_EQ(d.name, c.name);
    // An ASSERT inside the loop returns from the whole test, so the first case without first-start
    // text ends every check after it.
    ASSERT_TRUE(d.firstStart.has_value());
    EXPECT_EQ(*d.firstStart, c.firstStart);
  }
  EXPECT_EQ(Line(630).slot, Slot::WindowHeight);
  EXPECT_EQ(Line(631).slot, Slot::WindowWidth);
  EXPECT_FALSE(Line(630).firstStart.has_value());
}

// The lines that may hold an empty text are exactly the text lines.
TEST(SettingsLayout, TextLinesAreTheOnesTheFileMayLeaveEmpty) {
  std::set<int> expected = {0, 539, 580, 651};
  // Both ends are inclusive. For example, range(50, 97) adds 48 lines, EditPrm1Stp01 through
  // EditPrm1Stp48.
  auto range = [&](int a, int b) {
    for (int k = a; k <= b; ++k) expected.insert(k);
  };
  range(50, 97);
  range(146, 193);
  range(242, 289);
  range(530, 537);
  range(546, 549);
  range(559, 574);
  range(608, 621);
  range(654, 663);
  range(5007, 5025);
  std::set<int> text;
  // Walks kSettingsLineCount lines, which must not exceed the 5048 the first test finds, or at()
  // throws.
  for (int k = 0; k < kSettingsLineCount; ++k) {
    if (Line(k).encoding == Enc::Text) text.insert(k);
  }
  // Comparing whole sets fails on a text line missing from the expected set as well as on an extra
  // one.
  EXPECT_EQ(text, expected);
}

TEST(SettingsLayout, ClampsWhatIsUsedAsAnIndex) {
  struct Case {
    int line;
    int minimum, maximum;
  };
  for (const Case& c : {Case{544, 0, 4}, Case{627, 0, 6}, Case{632, 0, 15}, Case{635, 0, 15}, Case{664, 0, 527},
                        Case{4890, 0, 15}, Case{4985, 0, 15}, Case{5045, 0, 1}}) {
    SCOPED_TRACE(c.line);
    // Both bounds must be present before they are dereferenced. The ASSERT ends the test on the
    // first line that lacks one.
    ASSERT_TRUE(Line(c.line).minimum && Line(c.line).maximum);
    EXPECT_EQ(*Line(c.line).minimum, c.minimum);
    EXPECT_EQ(*Line(c.line).maximum, c.maximum);
  }
  // Other lists are handed their index as read.
  EXPECT_FALSE(Line(2).minimum.has_value());
  EXPECT_FALSE(Line(434).maximum.has_value());
  EXPECT_FALSE(Line(5046).maximum.has_value());
}

}  // namespace
