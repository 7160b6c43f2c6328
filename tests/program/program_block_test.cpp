// The program block: its line table, the values gathered from the controls,
// the reading of lines and the sharing of the block with Settings.bin.

#include "program/program_block.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "settings/settings_layout.h"
#include "program/step_texts.h"
#include "program_files_support.h"
#include "tests/settings/fake_controls.h"

namespace {

using namespace station;
using namespace program_files_test;
using settings_test::FakeControls;
using settings_test::FakeData;
using Enc = ProgramLineEncoding;

const ProgramBlockEntry& Entry(int k) { return ProgramBlockLayout().at(static_cast<std::size_t>(k)); }

// Sets the controls to the lines of a block, as a load would.
void Apply(const ProgramBlock& block, FakeControls& controls) {
  const ProgramBlockParse parse = ParseProgramBlock(ToLines(block));
  ASSERT_FALSE(parse.failedLine);
  ApplyProgramBlock(parse.plan, controls);
}

TEST(ProgramBlockLayout, ElevenColumnsOf48RowsThenNineSingles) {
  std::map<Enc, int> count;
  for (const ProgramBlockEntry& e : ProgramBlockLayout()) ++count[e.encoding];
  EXPECT_EQ(count[Enc::Index], 337);
  EXPECT_EQ(count[Enc::Flag], 48);
  EXPECT_EQ(count[Enc::Text], 152);

  struct Case {
    int line;
    Enc encoding;
    const char* control;
  };
  for (const Case& c : {Case{0, Enc::Index, "ComboBMdStp01"}, Case{47, Enc::Index, "ComboBMdStp48"},
                        Case{48, Enc::Text, "EditPrm1Stp01"}, Case{96, Enc::Index, "ComboBPrm1Stp01"},
                        Case{144, Enc::Text, "EditPrm2Stp01"}, Case{192, Enc::Index, "ComboBPrm2Stp01"},
                        Case{240, Enc::Text, "EditPrm3Stp01"}, Case{288, Enc::Index, "ComboBPrm3Stp01"},
                        Case{336, Enc::Flag, "CheckBdUStp01"}, Case{383, Enc::Flag, "CheckBdUStp48"},
                        Case{384, Enc::Index, "ComboBIRngStp01"}, Case{432, Enc::Index, "ComboBESRStp01"},
                        Case{480, Enc::Index, "ComboBESRMdStp01"}, Case{527, Enc::Index, "ComboBESRMdStp48"},
                        Case{528, Enc::Text, "Edit_ClkSt"}, Case{529, Enc::Text, "EditUObjMn"},
                        Case{530, Enc::Text, "EditUObjMx"}, Case{531, Enc::Text, "EditICHMx"},
                        Case{532, Enc::Text, "EditIDCHMx"}, Case{533, Enc::Text, "EditTObjMn"},
                        Case{534, Enc::Text, "EditTObjMx"}, Case{535, Enc::Text, "EditdU"},
                        Case{536, Enc::Index, "ComboBdU"}}) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Entry(c.line).encoding, c.encoding);
    EXPECT_EQ(Entry(c.line).control, c.control);
  }
  EXPECT_EQ(ProgramBlockLine(ColumnEsrPulse, 7), 486);
  EXPECT_EQ(Entry(486).control, "ComboBESRMdStp07");
}

// The block is lines 2 to 538 of Settings.bin: same controls, encodings and
// design values, and for one state the same text.
TEST(ProgramBlockLayout, IsSettingsLines2To538) {
  for (int k = 0; k < kProgramBlockLineCount; ++k) {
    SCOPED_TRACE(k);
    const SettingsLine& s = SettingsFileLayout().at(static_cast<std::size_t>(k + 2));
    const ProgramBlockEntry& e = Entry(k);
    EXPECT_EQ(s.name, e.control);
    EXPECT_EQ(s.firstStart, e.designValue);
    const SettingsEncoding expected = e.encoding == Enc::Index  ? SettingsEncoding::Integer
                                      : e.encoding == Enc::Flag ? SettingsEncoding::Flag
                                                                : SettingsEncoding::Text;
    EXPECT_EQ(s.encoding, expected);
  }

  FakeControls controls;
  Apply(EveryStepTypeBlock(), controls);
  FakeData data;
  const std::vector<std::string> settings = BuildSettingsLines(controls, data.View());
  const ProgramBlock block = GatherProgramBlock(controls);
  EXPECT_EQ(std::vector<std::string>(settings.begin() + 2, settings.begin() + 539), ToLines(block));
}

TEST(ProgramBlock, UntouchedEditorGivesTheDesignLines) {
  const FakeControls untouched;
  EXPECT_EQ(ToLines(GatherProgramBlock(untouched)), UntouchedEditorLines());
  EXPECT_EQ(ToLines(DesignProgramBlock()), UntouchedEditorLines());
  const std::string bytes = platform::LinesToFileBytes(UntouchedEditorLines());
  EXPECT_EQ(bytes, FileBytes(UntouchedEditorLines()));
  // 48 * 9 one-character lines, 48 * 2 more, "10", "1", 537 line ends.
  EXPECT_EQ(bytes.size(), 48u * 11 + 2 + 1 + 2 * 537);
}

// Rows 3, 45 and 48 have no impulse items, so the same type has another item
// index there.
TEST(ProgramBlock, StepTypeItemsOfTheRowsWithoutImpulses) {
  struct Case {
    int row;
    StepTypeCode code;
    int item;
  };
  for (const Case& c : {Case{44, StepTableI, 16}, Case{45, StepTableI, 13}, Case{44, StepImpulsesI, 13},
                        Case{45, StepImpulsesI, -1}, Case{3, StepLoggerU, 16}, Case{4, StepLoggerU, 19},
                        Case{48, StepTableR, 15}, Case{48, StepScanningR, 12}, Case{1, StepNop, 0}}) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(StepTypeItemIndex(c.row, c.code), c.item);
    if (c.item >= 0) {
      EXPECT_EQ(TypeCodeOfItem(c.row, c.item), c.code);
    }
  }

  FakeControls controls;
  controls.lists.at("ComboBMdStp44") = StepTypeItemIndex(44, StepTableI);
  controls.lists.at("ComboBMdStp45") = StepTypeItemIndex(45, StepTableI);
  const ProgramBlock block = GatherProgramBlock(controls);
  EXPECT_EQ(block[43], "16");
  EXPECT_EQ(block[44], "13");
}

TEST(ProgramBlock, ValuesAreTakenAsTheControlsHoldThem) {
  FakeControls controls;
  controls.lists.at("ComboBPrm2Stp05") = -1;                         // no selection
  controls.edits.at("EditPrm1Stp01") = "1234567";                    // beyond the typing limit
  controls.edits.at("EditPrm3Stp02") = "";                           // empty
  controls.edits.at("EditUObjMx") = "Ж 2,5";                         // not a number
  controls.edits.at("EditdU") = "a\r\nb";                            // a pasted line break
  controls.checks.at("CheckBdUStp48") = true;
  const ProgramBlock block = GatherProgramBlock(controls);
  EXPECT_EQ(block[ProgramBlockLine(ColumnPrm2Unit, 5)], "-1");
  EXPECT_EQ(block[ProgramBlockLine(ColumnPrm1, 1)], "1234567");
  EXPECT_EQ(block[ProgramBlockLine(ColumnPrm3, 2)], "");
  EXPECT_EQ(block[ProgramBlockLine(ColumnPrm3, 3)], "1");  // the next line keeps its place
  EXPECT_EQ(block[530], "Ж 2,5");
  EXPECT_EQ(block[kProgramLineDU], "a  b");  // one line, so every later value keeps its line
  EXPECT_EQ(block[ProgramBlockLine(ColumnDU, 48)], "1");
}

// Index and flag lines go through the files' integer conversion; text lines
// are taken whole.
TEST(ProgramBlockParse, ConvertsIndexAndFlagLinesAndStopsAtTheFirstThatFails) {
  struct Case {
    int line;
    const char* text;
    std::optional<std::int32_t> number;  // none: the line fails
  };
  for (const Case& c : {Case{0, "13", 13}, Case{0, "  7", 7}, Case{0, "$F", 15}, Case{0, "0x10", 16},
                        Case{0, "-1", -1}, Case{0, "+2", 2}, Case{0, "7 ", std::nullopt}, Case{0, "", std::nullopt},
                        Case{0, "1.0", std::nullopt}, Case{0, "two", std::nullopt},
                        Case{0, "2147483648", std::nullopt}, Case{336, "2", 2}, Case{336, "-1", -1},
                        Case{336, " ", std::nullopt}, Case{536, "0", 0}, Case{536, "0 ", std::nullopt}}) {
    SCOPED_TRACE(std::to_string(c.line) + " '" + c.text + "'");
    Lines lines = UntouchedEditorLines();
    lines[static_cast<std::size_t>(c.line)] = c.text;
    const ProgramBlockParse parse = ParseProgramBlock(lines);
    if (c.number) {
      EXPECT_FALSE(parse.failedLine);
      EXPECT_EQ(parse.plan.number[static_cast<std::size_t>(c.line)], *c.number);
    } else {
      EXPECT_EQ(parse.failedLine, c.line);
    }
  }

  // Texts never fail, whatever they hold.
  Lines lines = UntouchedEditorLines();
  lines[48] = " 1,5 ";
  lines[529] = "";
  lines[535] = "абв";
  const ProgramBlockParse texts = ParseProgramBlock(lines);
  EXPECT_FALSE(texts.failedLine);
  EXPECT_EQ(texts.plan.text[48], " 1,5 ");
  EXPECT_EQ(texts.plan.text[535], "абв");

  // Lines past the end read as empty: texts take them, the next index line fails.
  EXPECT_EQ(ParseProgramBlock(FirstLines(UntouchedEditorLines(), 60)).failedLine, 96);
  EXPECT_EQ(ParseProgramBlock(FirstLines(UntouchedEditorLines(), 528)).failedLine, 536);
  EXPECT_EQ(ParseProgramBlock({}).failedLine, 0);
  Lines longer = UntouchedEditorLines();
  longer.push_back("not a number");
  EXPECT_FALSE(ParseProgramBlock(longer).failedLine);
}

TEST(ProgramBlockApply, PutsEveryLineIntoItsControl) {
  FakeControls controls;
  ProgramBlock block = EveryStepTypeBlock();
  block[ProgramBlockLine(ColumnPrm1Unit, 1)] = "4";    // a unit list has 4 items
  block[ProgramBlockLine(ColumnStepType, 3)] = "17";   // 17 items in row 3
  block[ProgramBlockLine(ColumnStepType, 4)] = "20";   // 20 elsewhere
  block[ProgramBlockLine(ColumnEsrPeriod, 2)] = "-5";
  block[ProgramBlockLine(ColumnDU, 1)] = "2";
  block[ProgramBlockLine(ColumnDU, 2)] = "-1";
  block[ProgramBlockLine(ColumnDU, 3)] = "0";
  controls.checks.at("CheckBdUStp03") = true;
  Apply(block, controls);

  EXPECT_EQ(controls.lists.at("ComboBPrm1Stp01"), -1);
  EXPECT_EQ(controls.lists.at("ComboBMdStp03"), -1);
  EXPECT_EQ(controls.lists.at("ComboBMdStp04"), -1);
  EXPECT_EQ(controls.lists.at("ComboBESRStp02"), -1);
  EXPECT_TRUE(controls.checks.at("CheckBdUStp01"));
  EXPECT_TRUE(controls.checks.at("CheckBdUStp02"));
  EXPECT_FALSE(controls.checks.at("CheckBdUStp03"));
  // The lines after the ones out of range are applied all the same.
  EXPECT_EQ(controls.edits.at("EditdU"), "5");
  EXPECT_EQ(controls.lists.at("ComboBdU"), 0);
  // 13 is Table I in row 3, Impulses I in row 16.
  EXPECT_EQ(TypeCodeOfItem(16, controls.lists.at("ComboBMdStp16")), StepImpulsesI);
  EXPECT_EQ(controls.edits.at("EditPrm1Stp05"), "1234567");
  EXPECT_EQ(controls.edits.at("EditPrm1Stp06"), "абв");

  // Everything else reads back as it was written; an index out of range
  // reads back as no selection.
  ProgramBlock expected = block;
  for (int line : {ProgramBlockLine(ColumnPrm1Unit, 1), ProgramBlockLine(ColumnStepType, 3),
                   ProgramBlockLine(ColumnStepType, 4), ProgramBlockLine(ColumnEsrPeriod, 2)}) {
    expected[static_cast<std::size_t>(line)] = "-1";
  }
  expected[ProgramBlockLine(ColumnDU, 1)] = "1";
  expected[ProgramBlockLine(ColumnDU, 2)] = "1";
  EXPECT_EQ(GatherProgramBlock(controls), expected);
  EXPECT_TRUE(controls.events.empty());  // no control of the block has a handler
}

}  // namespace
