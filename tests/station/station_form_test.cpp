// The station cycle's form side: the snapshot of the controls the cycle
// reads, and what the window does with what the cycle hands back.

#include "station/station_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <string>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "app/memo_view.h"
#include "platform/messages.h"
#include "run/run_form.h"
#include "tests/support/window_fixture.h"

namespace {

using StationFormTest = windowtest::WindowTest;

// Each call to CycleInputsOf reads the controls afresh: the instant end switch reads false before
// it is ticked and true after. Combo index 1 comes out as Minutes, and the Edit_ClkSt text feeds
// both the logger's ClkStText and the header's cycle count.
TEST_F(StationFormTest, TheSnapshotHoldsTheBoxesTheLoggersControlsTheHeaderTextsAndTheInstantEndSwitch) {
  MF->CheckB_Prll->setChecked(true);
  MF->CheckB_IP[3]->setChecked(true);
  MF->ComboB_TmFrmt->setCurrentIndex(1);
  MF->CheckB_Ch1ResF->setChecked(true);
  MF->Edit_ClkSt->setText("25");
  MF->Edit_ObjName->setText("Cell 7");
  MF->Edit_IP[0]->setText("10.0.0.5");
  EXPECT_FALSE(CycleInputsOf(*MF).InstantEndCheckDisabled);
  MF->ChckBFstStpEndDis->setChecked(true);
  const station::CycleInputs in = CycleInputsOf(*MF);
  EXPECT_TRUE(in.InstantEndCheckDisabled);
  EXPECT_TRUE(in.Link.CheckB_Prll);
  EXPECT_TRUE(in.Link.CheckB_IP[3]);
  EXPECT_FALSE(in.Link.CheckB_IP[4]);
  EXPECT_EQ(in.Recorder.Format, station::TimeFormat::Minutes);
  EXPECT_TRUE(in.Recorder.ClkChosen);
  EXPECT_EQ(in.Recorder.CycleLogging.ClkStText, "25");
  EXPECT_EQ(in.Recorder.UiLanguage, MF->UiLanguage());
  EXPECT_EQ(in.Header.ObjectName, "Cell 7");
  EXPECT_EQ(in.Header.MasterAddress, "10.0.0.5");
  EXPECT_EQ(in.Header.CycleCountText, "25");
}

TEST_F(StationFormTest, TheWindowPostsTheMessagesMirrorsTheMemosAndClearsTheObjectName) {
  auto& run = MF->Station.Run;
  // The leading empty line must survive the mirror, so the memo's text starts with a newline.
  run.MemoRwRz0.Append("");
  run.MemoRwRz0.Append("       1  4DCCC      125.50");
  MF->Edit_ObjName->setText("Cell 7");
  station::CycleOutputs out;
  out.Messages = {"  first", "  second"};
  out.ResultMemosChanged = true;
  out.AnalysisRedrawMs = 2000;
  out.ClearObjectName = true;
  // Two messages are posted, and the object name is cleared. The nonzero AnalysisRedrawMs arms
  // ChrtCkTmr.
  ApplyCycleOutputs(*MF, out);
  ASSERT_EQ(messages.entries.size(), 2u);
  for (const auto& e : messages.entries) EXPECT_EQ(e.kind, platform::MessageRecorder::Entry::Kind::Post);
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"  first", "  second"}));
  EXPECT_EQ(MF->MemoRwRz0->toPlainText(), "\n       1  4DCCC      125.50");
  EXPECT_EQ(MF->Edit_ObjName->text(), "");
  EXPECT_TRUE(MF->ChrtCkTmr->isActive());
  // The timer is stopped here so that the check after the empty apply shows that empty outputs do
  // not arm it again.
  MF->ChrtCkTmr->stop();
  // Nothing to do: nothing changes.
  MF->Edit_ObjName->setText("Cell 8");
  // Default outputs hold no messages, no memo change, no clear and no redraw delay, so the window
  // must stay as it is.
  ApplyCycleOutputs(*MF, station::CycleOutputs{});
  EXPECT_EQ(messages.entries.size(), 2u);
  EXPECT_EQ(MF->Edit_ObjName->text(), "Cell 8");
  EXPECT_FALSE(MF->ChrtCkTmr->isActive());
}

// A long cycle's lines replaced and a line logged: the memo view shows
// them at once, laying out no more than the lines in sight.
TEST_F(StationFormTest, ACycleShowsALongMemoAtOnceLayingOutOnlyTheLinesInSight) {
  auto& run = MF->Station.Run;
  // The results page is switched to without its page-change handling, and events are processed so
  // the memo is shown and sized before it is measured.
  SetActivePageSilently(MF->PageControl, MF->PageControl->indexOf(MF->TabSheetResults));
  QApplication::processEvents();
  ASSERT_TRUE(MF->MemoRwRz0->isVisible());
  // The lines in sight are the viewport height over the line spacing, plus one for a part-shown
  // line. For example, 300 px / 15 px gives 20, so 21.
  const std::int64_t inSight = MF->MemoRwRz0->viewport()->height() / MF->MemoRwRz0->fontMetrics().lineSpacing() + 1;
  const std::int64_t before = MF->MemoRwRz0->LinesLaidOut();
  for (int k = 0; k < 200000; ++k) run.MemoRwRz0.Append("       1      1        " + std::to_string(k));
  // The raised generation makes the view take the whole memo anew. The later append leaves the
  // generation alone, so the second apply must pick up the one new line.
  ++run.MemoRwRz0Generation;
  station::CycleOutputs out;
  out.ResultMemosChanged = true;
  ApplyCycleOutputs(*MF, out);
  EXPECT_EQ(MF->MemoRwRz0->LineCount(), 200000);
  run.MemoRwRz0.Append("       1      1   added");
  ApplyCycleOutputs(*MF, out);
  EXPECT_EQ(MF->MemoRwRz0->LineCount(), 200001);
  EXPECT_EQ(MF->MemoRwRz0->LineText(200000), "       1      1   added");
  QApplication::processEvents();
  // Both applies together may lay out at most twice the visible lines, not all 200001.
  EXPECT_LE(MF->MemoRwRz0->LinesLaidOut() - before, 2 * inSight);
}

}  // namespace
