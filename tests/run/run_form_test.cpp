// The form side of result recording: the result file choice, the memos on
// the Results page and the deferred analysis redraw. (The logger and the end
// of a test as the cycle runs them: tests/station.)

#include "run/run_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <memory>
#include <string>

#include "app/main_form.h"
#include "app/memo_view.h"
#include "charts/charts_form.h"
#include "platform/messages.h"
#include "platform/text_files.h"
#include "tests/support/window_fixture.h"

namespace {

class RunFormTest : public windowtest::WindowTest {
 protected:
  std::string Path(const char* name) const { return (dir.path() + "/" + name).toStdString(); }

  // Answers the next modal file dialog: the file chosen, or cancelled ("").
  static void AnswerDialog(const QString& file) {
    QTimer::singleShot(0, [file] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      if (file.isEmpty()) {
        dialog->reject();
      } else {
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();
      }
    });
  }

};

TEST_F(RunFormTest, ChoosingTheResultFileDerivesTheNamesAndWarns) {
  auto& run = MF->Station.Run;
  MF->Station.Program.StepDescription[3] = " 4. Rest";
  MF->CheckB_Ch1ResF->setChecked(true);
  struct Case {
    const char* existing;  // bytes of the derived first RAW file, or none
    bool warned;
  };
  for (const Case c : {Case{nullptr, false}, Case{"", false}, Case{"\r\n", true}}) {
    messages.entries.clear();
    std::remove(Path("cell7-00000001.txt").c_str());
    if (c.existing != nullptr) std::ofstream(Path("cell7-00000001.txt"), std::ios::binary) << c.existing;
    run.HoldResultFiles = 0;
    MF->Station.Charts.Viewer.ViewedRawFile = Path("viewed-00000003.txt");
    MF->Station.Charts.Viewer.ViewedRawCycle = 3;
    AnswerDialog(dir.path() + "/cell7.txt");
    B_Ch1FileClick(*MF);
    EXPECT_EQ(run.Files.RawFileName, Path("cell7-00000001.txt"));
    // The result viewer is emptied.
    EXPECT_EQ(MF->Station.Charts.Viewer.ViewedRawFile, "");
    EXPECT_EQ(MF->Station.Charts.Viewer.ViewedRawCycle, -1);
    EXPECT_EQ(run.Files.ClkFileName, Path("cell7-CLK.txt"));
    EXPECT_EQ(run.HoldResultFiles, 1);
    ASSERT_EQ(messages.entries.size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(messages.entries[0].text,
                "  ATTENTION! The selected file is not empty and contains data. Select another file or the data "
                "in the file will be lost!");
    }
  }
  // Cancelled: no result file, the hold still set.
  run.HoldResultFiles = 0;
  MF->Station.Charts.Viewer.PrevRawFile = "x";
  AnswerDialog("");
  B_Ch1FileClick(*MF);
  EXPECT_EQ(run.Files.RawFileName, "");
  EXPECT_EQ(run.Files.ClkFileName, "");
  EXPECT_EQ(MF->Station.Charts.Viewer.PrevRawFile, "");
  EXPECT_EQ(run.HoldResultFiles, 1);
}

TEST_F(RunFormTest, TheMemosGrowByTheNewLinesOnly) {
  auto& run = MF->Station.Run;
  run.MemoRwRz0.Append("");
  run.MemoRwRz0.Append("first");
  SyncResultMemos(*MF);
  EXPECT_EQ(MF->MemoRwRz0->toPlainText(), "\nfirst");
  // A selection in the view survives while lines are only added...
  MF->MemoRwRz0->SelectAll();
  run.MemoRwRz0.Append("second");
  run.MemoRwRz0.Append("");
  SyncResultMemos(*MF);
  EXPECT_EQ(MF->MemoRwRz0->toPlainText(), "\nfirst\nsecond\n");
  EXPECT_EQ(MF->MemoRwRz0->SelectedText(), "\nfirst");
  // ... and the view starts again when the list was begun anew.
  run.MemoRwRz0.Clear();
  ++run.MemoRwRz0Generation;
  run.MemoRwRz0.Append("header");
  SyncResultMemos(*MF);
  EXPECT_EQ(MF->MemoRwRz0->toPlainText(), "header");
  EXPECT_FALSE(MF->MemoRwRz0->HasSelection());
  run.Memo_Ch1ClkRz.Append("clk");
  SyncResultMemos(*MF);
  EXPECT_EQ(MF->Memo_Ch1ClkRz->toPlainText(), "clk");
}

TEST_F(RunFormTest, ArmingTheAnalysisRedrawAgainDoesNotPutItOff) {
  ArmAnalysisRedrawTimer(*MF, 2000);
  EXPECT_TRUE(MF->ChrtCkTmr->isActive());
  EXPECT_EQ(MF->ChrtCkTmr->interval(), 2000);
  QTest::qWait(300);
  const int left = MF->ChrtCkTmr->remainingTime();
  EXPECT_LT(left, 2000);
  // Not started again: the time left only goes down.
  ArmAnalysisRedrawTimer(*MF, 2000);
  EXPECT_LE(MF->ChrtCkTmr->remainingTime(), left);
  ArmAnalysisRedrawTimer(*MF, 1000);
  EXPECT_EQ(MF->ChrtCkTmr->interval(), 1000);
  MF->ChrtCkTmr->stop();
}

}  // namespace
