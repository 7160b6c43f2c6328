// The profile tables on the main window (offscreen): the Open and Close
// buttons with their dialogs, memos and result labels, a failed load's
// message with the error on the label while it is shown, the reload of
// the named tables at start-up, and the label of a table that failed in
// the link cycle.

#include "tables/tables_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "app/memo_view.h"
#include "app/palette.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/messages.h"
#include "settings/settings_form.h"
#include "refresh/refresh_form.h"
#include "station/station_form.h"
#include "tests/support/window_fixture.h"

namespace {

using station::TableKind;

// Records the messages and, as each box opens, what the test wants to see
// of the window at that moment.
class PeekingMessages : public platform::MessageRecorder {
 public:
  void Show(const std::string& text) override {
    if (onBox) onBox();
    MessageRecorder::Show(text);
  }
  void Post(const std::string& text) override {
    if (onBox) onBox();
    MessageRecorder::Post(text);
  }
  std::function<void()> onBox;
};

class TablesFormTest : public windowtest::WindowTestWith<PeekingMessages> {
 protected:
  // A table file in the test's folder, its text in Windows-1251.
  std::string File(const char* name, const std::string& utf8) {
    const std::string path = dir.filePath(QString::fromUtf8(name)).toStdString();
    EXPECT_TRUE(platform::ReplaceFileWhole(path, platform::Utf8ToCp1251(utf8)));
    return path;
  }
  // The open dialog confirms `path` (cancelled when empty), after checking
  // that it is the table's own dialog.
  void Open(TableKind kind, const std::string& path) {
    TFileDialog* own = Controls(kind).OpenDialogTbl;
    OpenTableThroughDialog(*MF, kind, [&](TFileDialog& dialog, QWidget*) {
      EXPECT_EQ(&dialog, own);
      if (path.empty()) return false;
      dialog.FileName = QString::fromStdString(path);
      return true;
    });
  }
  TableGroupControls& Controls(TableKind kind, TMF* form = nullptr) {
    return (form != nullptr ? *form : *MF).Tbl[static_cast<std::size_t>(kind)];
  }
  station::ProfileTable& Table(TableKind kind, TMF* form = nullptr) {
    return station::TableOf((form != nullptr ? *form : *MF).Station.Tables, kind);
  }
  static QColor LabelColor(const QLabel* label) { return label->palette().color(QPalette::Active, QPalette::WindowText); }
};

constexpr const char* kPowerText = "Time;Power\r\n0;10\r\n60;250.5\r\n120;-40\r\n";

TEST_F(TablesFormTest, OpenLoadsTheChosenFileAndCancelClosesTheTable) {
  const std::string path = File("power.csv", kPowerText);
  Open(TableKind::Power, path);
  const station::ProfileTable& table = Table(TableKind::Power);
  EXPECT_EQ(table.FileName, path);
  EXPECT_EQ(table.Loaded, 1);
  EXPECT_EQ(table.Max, 250.5);
  QLabel* label = Controls(TableKind::Power).LabelAnRsltTbl;
  EXPECT_EQ(label->text(), "COMPLETED");
  EXPECT_EQ(LabelColor(label), QColor(0, 128, 0));
  EXPECT_EQ(Controls(TableKind::Power).MemoTbl->toPlainText(), "Time;Power\n0;10\n60;250.5\n120;-40");
  EXPECT_TRUE(messages.entries.empty());
  // The other tables are untouched.
  EXPECT_EQ(Table(TableKind::Current).FileName, "");
  EXPECT_EQ(Controls(TableKind::Current).LabelAnRsltTbl->text(), "?");

  // Russian: the same file, its label in Russian.
  SetItemIndexSilently(MF->ComboBLang, 1);
  Open(TableKind::Power, path);
  EXPECT_EQ(label->text(), QString::fromUtf8("ВЫПОЛНЕН"));

  // Cancelling the dialog closes the open table.
  Open(TableKind::Power, "");
  EXPECT_EQ(table.FileName, "");
  EXPECT_EQ(table.Loaded, 0);
  EXPECT_EQ(table.Max, station::NoValue);
  EXPECT_EQ(label->text(), "?");
  EXPECT_EQ(table.ResultColor, platform::clWindowText);
  EXPECT_EQ(LabelColor(label), ToQColor(platform::clWindowText, QApplication::palette(label)));
  EXPECT_EQ(Controls(TableKind::Power).MemoTbl->toPlainText(), "");
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(TablesFormTest, AFailedLoadShowsItsErrorWhileTheMessageIsUpAndEndsClosed) {
  struct Case {
    const char* what;
    TableKind kind;
    const char* language;
    std::string text;  // "" for a file that is not there
    const char* message;
    const char* errorLabel;
  } cases[] = {
      {"a file that is not there", TableKind::Current, "English", "", "  Current table file could not be opened!",
       "ERROR"},
      {"a time not after the previous one", TableKind::Power, "English", "t;p\n0;1\n5;2\n5;3\n",
       "  The times in the power table are not incremental! See line no.3!", "ERROR"},
      {"a resistance of 0", TableKind::Resistance, "Русский", "t;r\n0;1\n5;0\n",
       "  Строка №2 таблицы сопротивления содержит недопустимое значение сопротивления!", "ОШИБКА"},
      {"nan", TableKind::Current, "English", "t;i\n0;1\n5;nan\n",
       "  Failed to get data from line no.2 of the current table!", "ERROR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetItemIndexSilently(MF->ComboBLang, std::string(c.language) == "English" ? 0 : 1);
    // A good table first: a bad file replaces it and leaves it closed.
    Open(c.kind, File("good.csv", "t;v\n0;1\n5;2\n"));
    ASSERT_EQ(Table(c.kind).Loaded, 1);
    const std::string path = c.text.empty() ? dir.filePath("missing.csv").toStdString() : File("bad.csv", c.text);
    QLabel* label = Controls(c.kind).LabelAnRsltTbl;
    QString labelDuringBox;
    QColor colorDuringBox;
    int loadedDuringBox = -1;
    messages.entries.clear();
    messages.onBox = [&] {
      labelDuringBox = label->text();
      colorDuringBox = LabelColor(label);
      loadedDuringBox = Table(c.kind).Loaded;
    };
    Open(c.kind, path);
    messages.onBox = nullptr;
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, platform::MessageRecorder::Entry::Kind::Show);
    EXPECT_EQ(messages.entries[0].text, c.message);
    EXPECT_EQ(labelDuringBox, QString::fromUtf8(c.errorLabel));
    EXPECT_EQ(colorDuringBox, QColor(255, 0, 0));
    EXPECT_EQ(loadedDuringBox, 0) << "the table must be closed before the box opens";
    EXPECT_EQ(label->text(), "?");
    EXPECT_EQ(LabelColor(label), QColor(0, 0, 0));
    EXPECT_EQ(Table(c.kind).FileName, "");
    EXPECT_EQ(Controls(c.kind).MemoTbl->toPlainText(), "");
  }
}

TEST_F(TablesFormTest, CloseEmptiesTheTableItsMemoAndItsLabel) {
  Open(TableKind::Resistance, File("r.csv", "t;r\n0;0.5\n10;2\n"));
  Table(TableKind::Resistance).ValueMultiplier = 2;
  ButtonFClsTblRClick(*MF);
  const station::ProfileTable& table = Table(TableKind::Resistance);
  EXPECT_EQ(table.FileName, "");
  EXPECT_EQ(table.Loaded, 0);
  EXPECT_EQ(table.ValueMultiplier, 2) << "the multipliers stay";
  EXPECT_EQ(Controls(TableKind::Resistance).LabelAnRsltTbl->text(), "?");
  EXPECT_EQ(LabelColor(Controls(TableKind::Resistance).LabelAnRsltTbl), QColor(0, 0, 0));
  EXPECT_EQ(Controls(TableKind::Resistance).MemoTbl->toPlainText(), "");
  EXPECT_TRUE(messages.entries.empty());
}

// The tables named in the settings file are loaded again at the next
// start, in the language the file restores; a file that has gone reports
// its own message once and its table starts closed, so that the next save
// forgets it.
TEST_F(TablesFormTest, TheNamedTablesAreReloadedAtStartUp) {
  const std::string current = File("current.csv", "Время;Ток\r\n0;1.5\r\n600;20\r\n");
  const std::string resistance = File("resistance.txt", "t r\n0 0.25\n30 0.5\n");
  SetItemIndexSilently(MF->ComboBLang, 1);
  Open(TableKind::Current, current);
  Open(TableKind::Resistance, resistance);
  Table(TableKind::Power).FileName = dir.filePath("gone.csv").toStdString();
  SaveSettingsFile(*MF);
  MF.reset();
  messages.entries.clear();

  std::unique_ptr<TMF> next = NewWindow();
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"  Файл таблицы мощности не удалось открыть!"});
  for (const auto& [kind, path] : {std::pair{TableKind::Current, current}, std::pair{TableKind::Resistance, resistance}}) {
    EXPECT_EQ(Table(kind, next.get()).FileName, path);
    EXPECT_EQ(Table(kind, next.get()).Loaded, 1);
    EXPECT_EQ(Controls(kind, next.get()).LabelAnRsltTbl->text(), QString::fromUtf8("ВЫПОЛНЕН"));
  }
  EXPECT_EQ(Table(TableKind::Current, next.get()).Max, 20);
  EXPECT_EQ(Controls(TableKind::Current, next.get()).MemoTbl->toPlainText(),
            QString::fromUtf8("Время;Ток\n0;1.5\n600;20"));
  EXPECT_EQ(Table(TableKind::Power, next.get()).FileName, "");
  EXPECT_EQ(Table(TableKind::Power, next.get()).Loaded, 0);
  EXPECT_EQ(Controls(TableKind::Power, next.get()).LabelAnRsltTbl->text(), "?");
}

// A table that failed in the link cycle: its label reads the error before
// the cycle's messages are posted.
TEST_F(TablesFormTest, ATableThatFailedInTheCycleShowsItsErrorBeforeItsMessage) {
  station::ProfileTable& table = Table(TableKind::Current);
  table.ResultText = "ОШИБКА";
  table.ResultColor = platform::clRed;
  QLabel* label = Controls(TableKind::Current).LabelAnRsltTbl;
  QString labelAtPost;
  messages.onBox = [&] { labelAtPost = label->text(); };
  station::CycleOutputs out;
  out.TableResultsChanged = true;
  out.Messages = {"  Failed to get data from the last line of the current table!"};
  ApplyCycleOutputs(*MF, out);
  EXPECT_EQ(labelAtPost, QString::fromUtf8("ОШИБКА"));
  EXPECT_EQ(LabelColor(label), QColor(255, 0, 0));
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].kind, platform::MessageRecorder::Entry::Kind::Post);
}

// The Tables page with three tables loaded and one running, in both
// languages: every caption ends before the value, edit or bar on its row,
// and every value stays inside its group.
TEST_F(TablesFormTest, EveryCaptionEndsBeforeWhatFollowsItOnItsRow) {
  Open(TableKind::Current, File("current_profile_of_the_spring_series_cell_7.csv",
                                "Time;Current\r\n0;1.5\r\n300;20\r\n600;-5\r\n"));
  Open(TableKind::Power, File("power.csv", kPowerText));
  Open(TableKind::Resistance, File("r.txt", "t r\n0 0.25\n30 0.5\n60 0.125\n"));
  station::LinkState& link = MF->Station.Link;
  link.AnalyzerLinked[0] = 1;
  link.GroupLinked = 1;
  link.GroupMode = station::ModeIdle;
  link.AnalyzerModel[0] = station::KvrM1;
  station::UpdateModelParameters(link);
  MF->Tbl[TblI].EditMltVlTbl->setText("-8");
  station::ProfileTable& power = Table(TableKind::Power);
  power.Running = 1;
  power.ExecProgress = 437.9;
  power.Elapsed = 52.55;
  power.Value = -1234.5;
  MF->PageControl->setCurrentWidget(MF->TabSheetTables);
  for (int language : {0, 1}) {
    SCOPED_TRACE(language == 0 ? "English" : "Russian");
    SetItemIndexSilently(MF->ComboBLang, language);
    RefreshMainForm(*MF);
    MF->FitLabels();
    for (TableGroupControls& t : MF->Tbl) {
      const std::pair<QWidget*, QWidget*> rows[] = {
          {t.LabelAnTbl, t.LabelAnRsltTbl},     {t.LabelMnTblTbl, t.LabelMnVlTblTbl},
          {t.LabelMxTblTbl, t.LabelMxVlTblTbl}, {t.LabelDrtTblTbl, t.LabelDrtVlTblTbl},
          {t.LabelMultVlTbl, t.EditMltVlTbl},   {t.LabelMultTTbl, t.EditMltTmTbl},
          {t.LabelMnTbl, t.LabelMnVlTbl},       {t.LabelMxTbl, t.LabelMxVlTbl},
          {t.LabelDrtTbl, t.LabelDrtVlTbl},     {t.LabelPrgsTbl, t.ProgressBarTbl},
          {t.LabelLTmTbl, t.LabelTmTbl},        {t.LabelTmTbl, t.LabelLVlTbl},
          {t.LabelLVlTbl, t.LabelVlTbl},
      };
      for (const auto& [caption, next] : rows) {
        EXPECT_LT(caption->geometry().right(), next->x())
            << caption->objectName().toStdString() << " runs into " << next->objectName().toStdString();
      }
      for (QLabel* value : {t.LabelMnVlTblTbl, t.LabelMxVlTblTbl, t.LabelMnVlTbl, t.LabelMxVlTbl, t.LabelVlTbl,
                            t.LabelFlTbl}) {
        EXPECT_LE(value->geometry().right(), t.GroupBTbl->contentsRect().right()) << value->objectName().toStdString();
      }
    }
  }
}

}  // namespace
