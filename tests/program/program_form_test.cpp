// The Save and Load buttons of the program group on the real main window:
// the dialogs, the widgets the block is read from and put into, the
// messages.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "platform/messages.h"
#include "program/program_block.h"
#include "program/program_form.h"
#include "program/step_texts.h"
#include "program_files_support.h"
#include "refresh/refresh_form.h"
#include "tests/support/window_fixture.h"

namespace {

using namespace program_files_test;
using station::ProgramBlockLine;

// A dialog that confirms the given path (or is cancelled when it is empty),
// after checking that it is the dialog the button should open.
FileDialogRunner Choose(const QString& path, TFileDialog* expected) {
  // The runner keeps copies of the path and the expected dialog. The EXPECT_EQ fails the test if a
  // button opened any other dialog object. An empty path stands for a cancelled dialog: it returns
  // false and leaves FileName untouched. Otherwise it sets FileName before reporting a confirmed
  // choice.
  return [path, expected](TFileDialog& dialog, QWidget*) {
    EXPECT_EQ(&dialog, expected);
    if (path.isEmpty()) return false;
    dialog.FileName = path;
    return true;
  };
}

// The window reads and writes its settings file in the working folder.
class ProgramFormTest : public windowtest::WindowTest {
 protected:
  // Each window reports to the recorder it is given, so a second window's messages stay apart from
  // the fixture's `messages`.
  static std::unique_ptr<TMF> NewWindow(platform::MessageRecorder& recorder) {
    return std::make_unique<TMF>(TMF::Options{&recorder});
  }
  // Names resolve inside the fixture's folder `dir`. File gives the same path as std::string, the
  // form ProgramFilePath is compared against.
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  std::string File(const char* name) const { return Path(name).toStdString(); }

  // Save and Load call the same functions the buttons use, with the dialog answered by Choose.
  // Passing SaveDialogPrg or OpenDialogPrg as the expected dialog also checks that each action
  // opens its own dialog object.
  void Save(TMF& form, const char* name) { SaveProgramThroughDialog(form, Choose(Path(name), form.SaveDialogPrg)); }
  void Load(TMF& form, const char* name) { LoadProgramThroughDialog(form, Choose(Path(name), form.OpenDialogPrg)); }
  // The bytes the editor of `form` saves now.
  std::string Saved(TMF& form) {
    // Every call saves under the one name "probe.prg" and reads it back, so the result is the
    // editor's current content as raw file bytes.
    Save(form, "probe.prg");
    return ReadBytes(File("probe.prg"));
  }

};

// The dialog's settings are checked first because the save runs through that very object. The file
// must then equal UntouchedEditorLines converted to Windows-1251 with CR LF endings.
TEST_F(ProgramFormTest, UntouchedEditorIsSavedByteForByteThroughTheSaveDialog) {
  const TFileDialog& dialog = *MF->SaveDialogPrg;
  EXPECT_EQ(dialog.DialogKind, TFileDialog::Kind::Save);
  EXPECT_EQ(dialog.Filter, QStringLiteral("Program (*.prg)|*.prg"));
  EXPECT_EQ(dialog.DefaultExt, QStringLiteral("prg"));
  EXPECT_FALSE(dialog.OverwritePrompt);
  EXPECT_EQ(MF->OpenDialogPrg->Filter, QStringLiteral("Program (*.prg)|*.prg"));

  Save(*MF, "design.prg");
  EXPECT_EQ(ReadBytes(File("design.prg")), FileBytes(UntouchedEditorLines()));
  // A successful save records the chosen path in the station's program file state.
  EXPECT_EQ(MF->Station.ProgramFile.ProgramFilePath, File("design.prg"));
  EXPECT_TRUE(messages.entries.empty());
}

// A full round trip. The file built from EveryStepTypeBlock is loaded into the widgets and must
// save back byte for byte. It must do so again after a language switch, and from a second, fresh
// window.
TEST_F(ProgramFormTest, EveryStepTypeGoesIntoTheWidgetsAndOutIdenticallyInBothLanguages) {
  const std::string bytes = FileBytes(ToLines(EveryStepTypeBlock()));
  WriteBytes(File("every.prg"), bytes);
  Load(*MF, "every.prg");
  EXPECT_EQ(MF->Station.ProgramFile.ProgramFilePath, File("every.prg"));
  ASSERT_TRUE(messages.entries.empty());

  const auto& rows = MF->StepRows;
  // StepRows is zero-based, so rows[2] is row 3. The trailing comments give the stored index and
  // the row. The same stored index 13 shows as "Table I" in row 3 and "Impulses I" in row 16,
  // because StepTypeItemIndex depends on the row.
  EXPECT_EQ(rows[2].ComboBMdStp->currentText(), QStringLiteral("Table I"));      // 13 in row 3
  EXPECT_EQ(rows[15].ComboBMdStp->currentText(), QStringLiteral("Impulses I"));  // 13 in row 16
  EXPECT_EQ(rows[44].ComboBMdStp->currentText(), QStringLiteral("Logger U"));    // 16 in row 45
  // Row 10's Prm2 unit is stored as "-1" in EveryStepTypeBlock, so that list loads with no
  // selection. It still has to save back as -1, which the byte comparison below checks.
  EXPECT_EQ(rows[9].ComboBPrm2Stp->currentIndex(), -1);
  // Row 5's Prm1 is values[5 % 9], "1234567". Loading puts in text longer than the edit's typing
  // limit.
  EXPECT_EQ(rows[4].EditPrm1Stp->text(), QStringLiteral("1234567"));  // beyond the typing limit of 5
  EXPECT_EQ(rows[5].EditPrm1Stp->text(), QString::fromUtf8("абв"));
  // Row 3 gets dU "1" because 3 % 3 == 0. Row 1's ESR period is 1 % 16 = 1.
  EXPECT_TRUE(rows[2].CheckBdUStp->isChecked());
  EXPECT_EQ(rows[0].ComboBESRStp->currentIndex(), 1);
  // The singles are stored from kProgramLineClkSt onward. "250" goes to Edit_ClkSt, singles[7] "5"
  // to EditdU and singles[8] "0" to ComboBdU.
  EXPECT_EQ(MF->Edit_ClkSt->text(), QStringLiteral("250"));
  EXPECT_EQ(MF->EditdU->text(), QStringLiteral("5"));
  EXPECT_EQ(MF->ComboBdU->currentIndex(), 0);

  EXPECT_EQ(Saved(*MF), bytes);
  // The other language relabels the lists and keeps every selection.
  SetItemIndexSilently(MF->ComboBLang, 1);
  RefreshMainForm(*MF);
  EXPECT_EQ(Saved(*MF), bytes);

  // A fresh window with its own recorder shows that loading does not rely on state left by the
  // first window.
  platform::MessageRecorder otherMessages;
  std::unique_ptr<TMF> other = NewWindow(otherMessages);
  Load(*other, "every.prg");
  EXPECT_EQ(Saved(*other), bytes);
  EXPECT_TRUE(otherMessages.entries.empty());
}

// The limit belongs to row 5's Prm1 edit. The 7-character text loads past maxLength 5. Loading the
// untouched editor afterwards puts in "1", and the limit is still 5.
TEST_F(ProgramFormTest, TheTypingLimitComesBackWithTheNextShortText) {
  QLineEdit* edit = MF->StepRows[4].EditPrm1Stp;
  ASSERT_EQ(edit->maxLength(), 5);
  WriteBytes(File("every.prg"), FileBytes(ToLines(EveryStepTypeBlock())));
  Load(*MF, "every.prg");
  EXPECT_EQ(edit->text().size(), 7);
  WriteBytes(File("design.prg"), FileBytes(UntouchedEditorLines()));
  Load(*MF, "design.prg");
  EXPECT_EQ(edit->text(), QStringLiteral("1"));
  EXPECT_EQ(edit->maxLength(), 5);
}

// Row 3 has 17 type items, so index 17 is one past the end. Row 4 has 20 items, so 19 is its last
// item, Logger U. A range of "2", an ESR pulse of "-7" and a dU unit of "$0" are written straight
// into the lines, bypassing the widgets.
TEST_F(ProgramFormTest, IndexesOutOfRangeLeaveTheListsWithoutSelection) {
  Lines lines = UntouchedEditorLines();
  lines[ProgramBlockLine(station::ColumnStepType, 3)] = "17";   // 17 items in row 3
  lines[ProgramBlockLine(station::ColumnStepType, 4)] = "19";   // Logger U: 20 items in row 4
  lines[ProgramBlockLine(station::ColumnIRange, 5)] = "2";
  lines[ProgramBlockLine(station::ColumnEsrPulse, 6)] = "-7";
  lines[station::kProgramLineDUUnit] = "$0";
  WriteBytes(File("range.prg"), FileBytes(lines));
  Load(*MF, "range.prg");
  // An out-of-range index leaves the list with index -1 and empty text rather than clamping it to
  // an item.
  EXPECT_EQ(MF->StepRows[2].ComboBMdStp->currentIndex(), -1);
  EXPECT_EQ(MF->StepRows[2].ComboBMdStp->currentText(), QString());
  EXPECT_EQ(MF->StepRows[3].ComboBMdStp->currentText(), QStringLiteral("Logger U"));
  EXPECT_EQ(MF->StepRows[4].ComboBIRngStp->currentIndex(), -1);
  EXPECT_EQ(MF->StepRows[5].ComboBESRMdStp->currentIndex(), -1);
  EXPECT_EQ(MF->ComboBdU->currentIndex(), 0);
  // Lists left without a selection save as -1, and the dU unit saves as "0". Row 4's valid 19
  // saves unchanged.
  lines[ProgramBlockLine(station::ColumnStepType, 3)] = "-1";
  lines[ProgramBlockLine(station::ColumnIRange, 5)] = "-1";
  lines[ProgramBlockLine(station::ColumnEsrPulse, 6)] = "-1";
  lines[station::kProgramLineDUUnit] = "0";
  EXPECT_EQ(Saved(*MF), FileBytes(lines));
}

// A full file has 48 * 11 + 1 + 7 + 1 = 537 lines. Here the file is empty, cut to 60 lines, or cut
// to 528 lines (all eleven row columns, none of the single lines). Each must fail as a whole and
// leave the widgets as they were.
TEST_F(ProgramFormTest, AFileThatDoesNotLoadChangesNoWidget) {
  const Lines every = ToLines(EveryStepTypeBlock());
  for (const auto& [name, bytes] : std::vector<std::pair<const char*, std::string>>{
           {"empty.prg", ""}, {"cut60.prg", FileBytes(FirstLines(every, 60))},
           {"cut528.prg", FileBytes(FirstLines(every, 528))}}) {
    SCOPED_TRACE(name);
    messages.entries.clear();
    WriteBytes(File(name), bytes);
    Load(*MF, name);
    // The message is compared exactly, including its two leading spaces.
    EXPECT_EQ(messages.Texts(), Lines{"  Test program file could not be opened!"});
    // The path is recorded even though the load failed.
    EXPECT_EQ(MF->Station.ProgramFile.ProgramFilePath, File(name));
    EXPECT_EQ(Saved(*MF), FileBytes(UntouchedEditorLines()));
  }
  messages.entries.clear();
  SetItemIndexSilently(MF->ComboBLang, 1);
  // A missing file fails the same way, with the message in the language now selected.
  Load(*MF, "missing.prg");
  EXPECT_EQ(messages.Texts(), Lines{"  Файл программы тестирования не удалось открыть!"});
  EXPECT_EQ(Saved(*MF), FileBytes(UntouchedEditorLines()));
}

// Cancelling either dialog empties ProgramFilePath. The save creates no .prg file, and neither
// dialog shows a message.
TEST_F(ProgramFormTest, CancelledDialogsClearThePath) {
  MF->Station.ProgramFile.ProgramFilePath = "/earlier.prg";
  SaveProgramThroughDialog(*MF, Choose(QString(), MF->SaveDialogPrg));
  EXPECT_EQ(MF->Station.ProgramFile.ProgramFilePath, "");
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.prg")}).isEmpty());
  MF->Station.ProgramFile.ProgramFilePath = "/earlier.prg";
  LoadProgramThroughDialog(*MF, Choose(QString(), MF->OpenDialogPrg));
  EXPECT_EQ(MF->Station.ProgramFile.ProgramFilePath, "");
  EXPECT_TRUE(messages.entries.empty());
}

// "plain-file" is a regular file, so a path beneath it cannot be written. One failure is shown in
// each language, and the path is recorded all the same.
TEST_F(ProgramFormTest, SavingToAnUnwritablePlaceShowsTheMessageInTheLanguage) {
  WriteBytes(File("plain-file"), "x");
  SaveProgramThroughDialog(*MF, Choose(Path("plain-file") + "/p.prg", MF->SaveDialogPrg));
  SetItemIndexSilently(MF->ComboBLang, 1);
  SaveProgramThroughDialog(*MF, Choose(Path("plain-file") + "/p.prg", MF->SaveDialogPrg));
  EXPECT_EQ(messages.Texts(), (Lines{"  Test program file could not be saved!",
                                     "  Файл программы тестирования сохранить не удалось!"}));
  EXPECT_EQ(MF->Station.ProgramFile.ProgramFilePath, File("plain-file") + "/p.prg");
}

// The buttons' own dialogs: a name typed without an extension gets ".prg",
// and the file confirmed in the open dialog is loaded.
TEST_F(ProgramFormTest, TheButtonsRunTheirDialogs) {
  // The zero-delay timer fires once the button's modal dialog is running. It finds that dialog as
  // the active modal widget, points it at `dir`, selects the name and accepts. If accept leaves
  // the dialog open, reject closes it so the button call returns instead of blocking. The
  // ASSERT_NE only ends the lambda.
  auto answer = [this](const QString& name) {
    QTimer::singleShot(0, [this, name] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->setDirectory(dir.path());
      dialog->selectFile(name);
      static_cast<QDialog*>(dialog)->accept();  // the file dialog's own accept
      if (!dialog->isHidden()) dialog->reject();  // never left waiting
    });
  };
  // Typed without an extension, the name must come out as "typed.prg".
  answer(QStringLiteral("typed"));
  B_PrgSaveCh1Click(*MF);
  EXPECT_EQ(ReadBytes(File("typed.prg")), FileBytes(UntouchedEditorLines()));
  EXPECT_EQ(MF->Station.ProgramFile.ProgramFilePath, File("typed.prg"));

  WriteBytes(File("every.prg"), FileBytes(ToLines(EveryStepTypeBlock())));
  answer(QStringLiteral("every.prg"));
  // The file confirmed in the open dialog is loaded. Row 3 showing "Table I" shows the widgets
  // were filled.
  B_PrgLoadCh1Click(*MF);
  EXPECT_EQ(MF->Station.ProgramFile.ProgramFilePath, File("every.prg"));
  EXPECT_EQ(MF->StepRows[2].ComboBMdStp->currentText(), QStringLiteral("Table I"));
  EXPECT_TRUE(messages.entries.empty());
}

}  // namespace
