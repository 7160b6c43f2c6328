// The link panel of the Settings page: the master's lock, the slave rows by
// "Parallel work", the PC-driven run and each row's boxes, the status
// panel colours, and the captions with the computer's address.

#include "refresh/link_panel.h"

#include <gtest/gtest.h>

namespace station {
namespace {

using platform::clBtnFace;
using platform::clLime;
using platform::clRed;
using platform::clYellow;

// The three flags of LinkRowEnabling are checked only as a whole. Of the modes tried, only 2 and
// 129 lock the row when the group is linked and the program uses tables, while modes 0, 1, 30, 130
// and 255 leave it usable. The first flag stays false in every master case, because the master's
// row has no participation box.
TEST(LinkPanel, MasterRowLockAndEnabling) {
  const struct {
    bool run, groupLinked;
    std::uint8_t mode;
    bool tables, autoBox;
    LinkRowEnabling e;
  } cases[] = {
      {true, false, ModeNoConnection, false, false, {false, false, false}},
      {true, true, ModeIdle, false, true, {false, false, false}},
      // A self-run test locks only while its table steps need the PC.
      {false, true, 2, true, false, {false, false, false}},
      {false, true, 129, true, false, {false, false, false}},
      {false, true, 30, false, false, {false, true, true}},
      {false, true, 0, true, false, {false, true, true}},
      {false, true, 1, true, false, {false, true, true}},
      {false, true, 130, true, false, {false, true, true}},
      {false, true, 255, true, false, {false, true, true}},
      {false, false, 30, true, false, {false, true, true}},
      // Auto checked: the box stays usable so it can be unchecked.
      {false, true, 30, false, true, {false, true, false}},
  };
  for (const auto& c : cases) {
    LinkPanelInputs in;
    in.ParallelRunActive = c.run;
    in.GroupLinked = c.groupLinked;
    in.GroupMode = c.mode;
    in.ProgramUsesTables = c.tables;
    in.AutoChecked[0] = c.autoBox;
    // The stream prints the inputs as digits (for example "01" then 30 then "10"), so a failing
    // case can be found in the table above.
    EXPECT_EQ(MasterRowEnabling(in), c.e) << c.run << c.groupLinked << int(c.mode) << c.tables << c.autoBox;
    // "Parallel work" plays no part in the master's row.
    in.ParallelChecked = true;
    // Setting ParallelChecked after the first check shows that the result does not depend on it;
    // any difference fails the same case.
    EXPECT_EQ(MasterRowEnabling(in), c.e);
  }
}

// The slave row is read at index 7 so that neither the master's index 0 nor the arrays' defaults
// can satisfy the expectations.
TEST(LinkPanel, SlaveRowsByParallelWorkRunAndBoxes) {
  const struct {
    bool parallel, run, participating, autoBox;
    LinkRowEnabling e;
  } cases[] = {
      {false, false, true, false, {false, false, false}}, {false, true, true, true, {false, false, false}},
      {true, true, false, false, {false, false, false}},  {true, true, true, false, {false, false, false}},
      {true, false, false, true, {true, false, false}},   {true, false, true, true, {true, true, false}},
      {true, false, true, false, {true, true, true}},
  };
  for (const auto& c : cases) {
    LinkPanelInputs in;
    in.ParallelChecked = c.parallel;
    in.ParallelRunActive = c.run;
    in.ParticipationChecked[7] = c.participating;
    in.AutoChecked[7] = c.autoBox;
    // With "Parallel work" on and no run, only the participation box is usable when the row is not
    // participating. With Auto also checked, the middle flag stays true so the box can be
    // unchecked, while the last flag goes false.
    EXPECT_EQ(SlaveRowEnabling(in, 7), c.e) << c.parallel << c.run << c.participating << c.autoBox;
    // The master's table-work lock does not reach the slaves.
    in.GroupLinked = true;
    in.GroupMode = 30;
    in.ProgramUsesTables = true;
    // GroupMode 30 with tables locks no master row in the cases above, yet it is set here together
    // with GroupLinked and ProgramUsesTables to show that the master's lock inputs leave the
    // slave's result unchanged.
    EXPECT_EQ(SlaveRowEnabling(in, 7), c.e);
  }
}

TEST(LinkPanel, StatusPanelColours) {
  const struct {
    bool parallel, participating;
    std::uint8_t masterLinked, masterModel, slaveLinked, slaveModel;
    platform::Color master, slave;
  } cases[] = {
      {true, true, 1, KvrM1, 1, KvrM1, clLime, clLime},
      {true, true, 1, KvrM1, 1, KvrM2, clLime, clYellow},
      // Master away (its model 255): a linked slave differs from it.
      {true, true, 0, ModelNone, 1, KvrM1, clRed, clYellow},
      {true, true, 1, KvrM1, 0, KvrM1, clLime, clRed},
      {true, false, 1, KvrM1, 1, KvrM1, clLime, clBtnFace},
      {false, true, 0, ModelNone, 1, KvrM1, clRed, clBtnFace},
  };
  for (const auto& c : cases) {
    LinkPanelInputs in;
    in.ParallelChecked = c.parallel;
    in.ParticipationChecked[4] = c.participating;
    in.AnalyzerLinked[0] = c.masterLinked;
    in.AnalyzerModel[0] = c.masterModel;
    in.AnalyzerLinked[4] = c.slaveLinked;
    in.AnalyzerModel[4] = c.slaveModel;
    // In these cases the master's colour follows only its own link: lime when AnalyzerLinked[0] is
    // 1 and red when it is 0, whatever the parallel and participation boxes say.
    EXPECT_EQ(StatusPanelColor(in, 0), c.master);
    // A slave that is linked is lime only when its model matches the master's. With the master
    // away, ModelNone never matches, so a linked slave turns yellow. An unlinked slave is red, and
    // a slave outside the parallel group is clBtnFace.
    EXPECT_EQ(StatusPanelColor(in, 4), c.slave) << c.parallel << c.participating << int(c.slaveModel);
    // During a PC-driven run the panels keep following the link.
    in.ParallelRunActive = true;
    EXPECT_EQ(StatusPanelColor(in, 4), c.slave);
  }
}

TEST(LinkPanel, CaptionsWithTheComputersAddress) {
  LinkPanelInputs in;
  in.language = platform::UiLanguage::English;
  in.ComputerAddress = "192.168.1.20";
  FormView view;
  LinkPanelView(in, view);
  EXPECT_EQ(view.Find("Label_Client_IP")->text, "IP PC:  192.168.1.20");
  EXPECT_EQ(view.Find("GroupBoxTCP")->text, " Master Analyzer ");
  EXPECT_EQ(view.Find("CheckB_Prll")->text, "Parallel work");
  EXPECT_EQ(view.Find("BConnect_IP01")->text, "Connect");
  EXPECT_EQ(view.Find("BDisconnect_IP20")->text, "Disconnect");
  EXPECT_EQ(view.Find("CheckBAuto_IP13")->text, "Auto");
  EXPECT_EQ(view.Find("CheckBoxSvMFPstn")->text, "Remember the position on the screen");
  // The calibration group's captions are the calibration's.
  for (const char* name : {"GroupBoxCl", "LabelPASSWORD", "ButtonClStart", "ButtonClAbort"}) {
    // A null result means LinkPanelView wrote nothing to these controls, so their captions stay
    // with the calibration.
    EXPECT_EQ(view.Find(name), nullptr) << name;
  }

  in.language = platform::UiLanguage::Russian;
  in.ComputerAddress.clear();  // the name does not resolve
  view.Clear();
  LinkPanelView(in, view);
  // An empty address still keeps the prefix with its two trailing spaces.
  EXPECT_EQ(view.Find("Label_Client_IP")->text, "IP ПК:  ");
  EXPECT_EQ(view.Find("GroupBoxTCP")->text, " Ведущий Анализатор ");
  EXPECT_EQ(view.Find("CheckB_Prll")->text, "Параллельная работа");
  EXPECT_EQ(view.Find("BConnect_IP05")->text, "Подкл.");
  EXPECT_EQ(view.Find("BDisconnect_IP05")->text, "Разъединить");
  EXPECT_EQ(view.Find("CheckBAuto_IP05")->text, "Авто");
  EXPECT_EQ(view.Find("CheckBoxSvMFPstn")->text, "Запомнить положение на экране");
}

// The inputs keep their default language, which writes no text at all, yet the enabling and the
// panel colours are still written in the same pass.
TEST(LinkPanel, NoLanguageChangesNoCaptionButEnablesAndPaints) {
  LinkPanelInputs in;
  in.ComputerAddress = "10.0.0.1";
  in.AnalyzerLinked[0] = 1;
  in.ParallelChecked = true;
  in.ParticipationChecked[1] = true;
  FormView view;
  LinkPanelView(in, view);
  for (const ControlWrite& w : view.Writes()) EXPECT_FALSE(w.text) << w.name;
  // Panels 01, 02 and 03 stand for indices 0, 1 and 2. Panel 02 is red because row 1 participates
  // without a link, and panel 03 is clBtnFace because row 2 does not participate.
  EXPECT_EQ(view.Find("PanelStat_IP01")->color, clLime);
  EXPECT_EQ(view.Find("PanelStat_IP02")->color, clRed);
  EXPECT_EQ(view.Find("PanelStat_IP03")->color, clBtnFace);
  EXPECT_EQ(view.Find("Edit_IP01")->enabled, true);
  EXPECT_EQ(view.Find("CheckB_IP02")->enabled, true);
  EXPECT_EQ(view.Find("Edit_IP02")->enabled, true);
  EXPECT_EQ(view.Find("CheckBAuto_IP03")->enabled, false);
  EXPECT_EQ(view.Find("CheckB_Prll")->enabled, true);
  // Only rows from index 1 up get a participation box, which is why the loop below checks
  // CheckB_IP only when n > 0.
  EXPECT_EQ(view.Find("CheckB_IP01"), nullptr);  // the master's row has a label
}

TEST(LinkPanel, PcDrivenRunLocksEveryRowAndParallelWork) {
  LinkPanelInputs in;
  in.ParallelChecked = true;
  in.ParallelRunActive = true;
  for (auto& p : in.ParticipationChecked) p = true;
  FormView view;
  LinkPanelView(in, view);
  EXPECT_EQ(view.Find("CheckB_Prll")->enabled, false);
  // LinkRowControl builds each name from a base and the row index, so the loop covers every row,
  // the master included.
  for (int n = 0; n < kAnalyzerCount; ++n) {
    for (const char* base : {"Edit_IP", "BConnect_IP", "BDisconnect_IP", "CheckBAuto_IP"}) {
      EXPECT_EQ(view.Find(LinkRowControl(base, n))->enabled, false) << base << n;
    }
    if (n > 0) {
      EXPECT_EQ(view.Find(LinkRowControl("CheckB_IP", n))->enabled, false) << n;
    }
  }
  // The first pass after the run: usable again.
  in.ParallelRunActive = false;
  view.Clear();
  LinkPanelView(in, view);
  // The same inputs with the run cleared give usable controls again, so no lock lingers from the
  // previous pass.
  EXPECT_EQ(view.Find("CheckB_Prll")->enabled, true);
  EXPECT_EQ(view.Find("CheckBAuto_IP01")->enabled, true);
  EXPECT_EQ(view.Find("Edit_IP01")->enabled, true);
  EXPECT_EQ(view.Find("BConnect_IP20")->enabled, true);
}

}  // namespace
}  // namespace station
