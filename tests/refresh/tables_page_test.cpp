// The Tables page of the refresh pass without a window: each table's
// values, file label, progress and enabling on its own controls, the texts
// of each language (and none without one), and the multiplier stage that
// writes each table from its own two edits.

#include "refresh/tables_page.h"

#include <gtest/gtest.h>

#include <set>

#include "link/analyzers.h"
#include "platform/text.h"
#include "tables/table_files.h"

namespace station {
namespace {

using platform::UiLanguage;

// The file name is set before loading. EXPECT_FALSE fails the test if the loader returns a true
// value for this well-formed text.
ProfileTable Loaded(TableKind kind, std::string_view text, std::string path) {
  ProfileTable t;
  t.FileName = std::move(path);
  EXPECT_FALSE(LoadTableFromBytes(t, kind, text, platform::UiLanguage::English));
  return t;
}

// Every character one pixel wide.
int Chars(std::string_view text) { return static_cast<int>(platform::CharLength(text)); }

struct TablesPage : ::testing::Test {
  TablesPage() {
    // The power table's points are (0, 1.5), (300, 20) and (600, -5): its raw minimum is -5 W, its
    // maximum 20 W and its duration 600 s.
    tables.TableP = Loaded(TableKind::Power, "Time;Power\r\n0;1.5\r\n300;20\r\n600;-5\r\n", "/tables/power.csv");
    tables.TableP.ExecProgress = 437.9;
    tables.TableP.Elapsed = 262.74;
    tables.TableP.Value = 12.5;
    // The edit texts are given as value and time multipliers for I, P and R, giving P a value
    // multiplier of 100. This run fills the tables' Exec fields, and the view it writes is not
    // checked.
    std::array<TableMultiplierTexts, 3> texts{{{"1", "1"}, {"100", "1"}, {"1", "1"}}};
    FormView ignored;
    TableMultipliersView(tables, texts, ignored);
    in.GroupLinked = true;
    in.GroupMode = ModeIdle;
    in.ModelParameters = InitialModelParameters();  // KVR-M1 alone: 1750.001 W
  }
  // When a control was not written, the failure is recorded and a static empty write is returned,
  // so the following checks compare against unset fields instead of reading through null.
  const ControlWrite& Write(const FormView& view, std::string_view name) {
    const ControlWrite* w = view.Find(name);
    if (w == nullptr) ADD_FAILURE() << name << " not written";
    static const ControlWrite none;
    return w != nullptr ? *w : none;
  }

  TableState tables;
  TablesPageInputs in;
};

TEST_F(TablesPage, EachTableShowsItsOwnValuesOnItsOwnControls) {
  in.language = UiLanguage::English;
  FormView view;
  TablesPageView(in, tables, Chars, view);
  // The power table, its value multiplier 100.
  EXPECT_EQ(Write(view, "LabelFlTblP").text, "/tables/power.csv");
  EXPECT_EQ(Write(view, "LabelMnVlTblTblP").text, "-5.00 W");
  EXPECT_EQ(Write(view, "LabelMxVlTblTblP").text, "20.00 W");
  EXPECT_EQ(Write(view, "LabelDrtVlTblTblP").text, "600.00 s");
  EXPECT_FALSE(Write(view, "LabelMxVlTblTblP").font_color.has_value());
  // With the multiplier of 100, -5 and 20 become -500 W and 2000 W. The maximum is red, above the
  // 1750.001 W the fixture's comment gives, and the minimum stays black.
  EXPECT_EQ(Write(view, "LabelMnVlTblP").text, "-500.00 W");
  EXPECT_EQ(Write(view, "LabelMnVlTblP").font_color, platform::clBlack);
  EXPECT_EQ(Write(view, "LabelMxVlTblP").text, "2000.00 W");
  EXPECT_EQ(Write(view, "LabelMxVlTblP").font_color, platform::clRed);
  EXPECT_EQ(Write(view, "LabelDrtVlTblP").text, "600.00 s");
  EXPECT_EQ(Write(view, "LabelTmTblP").text, "262.74 s");
  EXPECT_EQ(Write(view, "LabelVlTblP").text, "12.50 W");
  // ExecProgress 437.9 reaches the bar cut down to 437.
  EXPECT_EQ(Write(view, "ProgressBarTblP").position, 437);
  // The closed current and resistance tables.
  EXPECT_EQ(Write(view, "LabelFlTblI").text, "No file selected!");
  EXPECT_EQ(Write(view, "LabelMxVlTblI").text, "?");
  EXPECT_EQ(Write(view, "LabelVlTblI").text, "0.00 A");
  EXPECT_EQ(Write(view, "LabelVlTblR").text, "0.000 Ohm");
  EXPECT_EQ(Write(view, "ProgressBarTblR").position, 0);
  // The result labels are the loaders' and the executors'.
  for (const char* name : {"LabelAnRsltTblI", "LabelAnRsltTblP", "LabelAnRsltTblR"}) {
    // The page never writes these labels, so whatever the loaders and executors put there stays.
    EXPECT_EQ(view.Find(name), nullptr) << name;
  }
}

TEST_F(TablesPage, EachLanguageSetsEveryTextAndNoneSetsOnlyProgressAndEnabling) {
  for (UiLanguage lang : {UiLanguage::English, UiLanguage::Russian}) {
    SCOPED_TRACE(lang == UiLanguage::English ? "English" : "Russian");
    in.language = lang;
    FormView view;
    TablesPageView(in, tables, Chars, view);
    // Every caption and every dialog's title and filter must be written in the language asked for.
    for (const NamedCaption& c : kTablesCaptions) EXPECT_EQ(Write(view, c.name).text, std::string(c.text(lang)));
    for (const DialogTexts& d : kTablesDialogs) {
      EXPECT_EQ(Write(view, d.name).text, std::string(d.title(lang))) << d.name;
      EXPECT_EQ(Write(view, d.name).filter, std::string(d.filter(lang))) << d.name;
    }
    EXPECT_EQ(Write(view, "LabelFlTblR").text, lang == UiLanguage::English ? "No file selected!" : "Файл не выбран!");
    EXPECT_EQ(Write(view, "LabelVlTblI").text, lang == UiLanguage::English ? "0.00 A" : "0.00 \u0410");
  }
  // The group captions keep the Latin letters in Russian.
  EXPECT_EQ(kTablesCaptions[0].text.ru, " \u0422\u0430\u0431\u043b\u0438\u0446\u0430 I ");
  EXPECT_EQ(kTablesCaptions[1].text.ru, " \u0422\u0430\u0431\u043b\u0438\u0446\u0430 P ");
  EXPECT_EQ(kTablesCaptions[2].text.ru, " \u0422\u0430\u0431\u043b\u0438\u0446\u0430 R ");
  // Caption names must be unique, or two entries would write the same control.
  std::set<std::string> names;
  for (const NamedCaption& c : kTablesCaptions) names.insert(std::string(c.name));
  EXPECT_EQ(names.size(), kTablesCaptions.size());

  in.language = UiLanguage::None;
  FormView view;
  TablesPageView(in, tables, Chars, view);
  // With no language no text, filter or font colour is written, yet progress and enabling still
  // are. The close button for the loaded power table is enabled while the group is linked and
  // idle.
  for (const ControlWrite& w : view.Writes()) {
    EXPECT_FALSE(w.text || w.filter || w.font_color) << w.name;
  }
  EXPECT_EQ(Write(view, "ProgressBarTblP").position, 437);
  EXPECT_EQ(Write(view, "ButtonFClsTblP").enabled, true);
}

TEST_F(TablesPage, FilesAndMultipliersAreOpenToTheOperatorOnlyWhileTheGroupIsLinkedAndIdle) {
  struct Case {
    const char* what;
    bool linked;
    std::uint8_t mode;
    bool open, closeP;
  } cases[] = {
      {"linked and idle", true, ModeIdle, true, true},
      {"a test runs", true, 30, false, false},
      {"not linked", false, ModeIdle, false, false},
  };
  // Opening a file and the multiplier edits are enabled only when the group is linked and idle.
  // Mode 30 or a lost link disables them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    in.GroupLinked = c.linked;
    in.GroupMode = c.mode;
    FormView view;
    TablesPageView(in, tables, Chars, view);
    for (const char* letter : {"I", "P", "R"}) {
      const std::string l(letter);
      EXPECT_EQ(Write(view, "ButtonFOpnTbl" + l).enabled, c.open) << l;
      EXPECT_EQ(Write(view, "EditMltVlTbl" + l).enabled, c.open) << l;
      EXPECT_EQ(Write(view, "EditMltTmTbl" + l).enabled, c.open) << l;
      // Only the power table has a file to close.
      EXPECT_EQ(Write(view, "ButtonFClsTbl" + l).enabled, l == "P" && c.closeP) << l;
    }
  }
}

TEST_F(TablesPage, ALongPathIsShortenedToTheFileLabelsWidth) {
  in.language = UiLanguage::English;
  std::string folder = "/home/operator/profiles/";
  while (Chars(folder) <= kTableFileLabelWidth) folder += "discharge profiles of the spring series/";
  tables.TableP.FileName = folder + "cell-7.csv";
  FormView view;
  TablesPageView(in, tables, Chars, view);
  // The shortened path keeps the leading "/" and the file's own name, with " ..." standing for the
  // folders in between.
  EXPECT_EQ(Write(view, "LabelFlTblP").text, "/ .../cell-7.csv");
}

TEST(TableMultipliersView, EachTableTakesItsOwnEditsAndEachEditShowsWhetherItWasTaken) {
  TableState tables;
  tables.TableI = Loaded(TableKind::Current, "t;i\n0;1\n10;-4\n", "/i.csv");
  tables.TableR = Loaded(TableKind::Resistance, "t;r\n0;0.5\n20;2\n", "/r.csv");
  // Current: (0, 1) and (10, -4) times -2 give ExecMin -2 and ExecMax 8, and 10 s times 0.5 gives
  // a duration of 5. The empty value text for P gives NoValue. Resistance values times 3 give a
  // minimum of 1.5, but 10000000 is not taken as a time multiplier, so its duration is NoValue.
  const std::array<TableMultiplierTexts, 3> texts{{{"-2", "0.5"}, {"", "1"}, {"3", "10000000"}}};
  FormView view;
  TableMultipliersView(tables, texts, view);
  EXPECT_EQ(tables.TableI.ValueMultiplier, -2);
  EXPECT_EQ(tables.TableI.TimeMultiplier, 0.5);
  EXPECT_EQ(tables.TableI.ExecMin, -2);
  EXPECT_EQ(tables.TableI.ExecMax, 8);
  EXPECT_EQ(tables.TableI.ExecDuration, 5);
  EXPECT_EQ(tables.TableP.ValueMultiplier, NoValue);
  EXPECT_EQ(tables.TableR.ExecMin, 1.5);
  EXPECT_EQ(tables.TableR.ExecDuration, NoValue);
  const std::pair<const char*, platform::Color> colors[] = {
      {"EditMltVlTblI", platform::clWindow},         {"EditMltTmTblI", platform::clWindow},
      {"EditMltVlTblP", platform::InvalidFieldColor}, {"EditMltTmTblP", platform::clWindow},
      {"EditMltVlTblR", platform::clWindow},         {"EditMltTmTblR", platform::InvalidFieldColor},
  };
  // An edit whose text was not taken is coloured InvalidFieldColor and the others clWindow, each
  // table judged on its own two edits.
  for (const auto& [name, color] : colors) {
    ASSERT_NE(view.Find(name), nullptr) << name;
    EXPECT_EQ(view.Find(name)->color, color) << name;
  }
}

}  // namespace
}  // namespace station
