// Table steps: judged against the loaded profile tables, with optional
// voltage bounds.
#include "tests/program/editor_fixture.h"

namespace station::test {
namespace {

using namespace unit;

// n is passed to MakeContext as the second argument, which the case names treat as the number of
// analyzers working in parallel. It defaults to 1.
struct ProfileCase {
  const char* what;
  StepTypeCode type;
  ProfileTableView table;
  bool valid;
  int n = 1;
};

// A table step is valid only when its profile is loaded and fits the model's limits. For example,
// ±150.0001 A passes, -151 A fails, 28147497 passes and 28147498 fails.
TEST(StepTables, TheProfileMustFitTheModel) {
  const ProfileCase cases[] = {
      {"not loaded", StepTableI, ProfileTableView{}, false},
      {"not loaded though in range", StepTableI, [] {
         ProfileTableView t = LoadedTable(-50, 50, 100);
         t.Loaded = false;
         return t;
       }(),
       false},
      {"-50..50 A", StepTableI, LoadedTable(-50, 50, 100), true},
      {"multiplied beyond the maximum", StepTableI, LoadedTable(-200, 200, 100, 4), false},
      {"at the maximum", StepTableI, LoadedTable(-150.0001, 150.0001, 100), true},
      {"the minimum side beyond", StepTableI, LoadedTable(-151, 10, 100), false},
      {"two analyzers carry more", StepTableI, LoadedTable(-200, 200, 100), true, 2},
      {"missing multiplier", StepTableI, LoadedTable(NoValue, NoValue, NoValue), false},
      {"duration below the minimum", StepTableI, LoadedTable(0, 10, 0.1), false},
      {"0.5 s in parallel work", StepTableI, LoadedTable(0, 10, 0.5), false, 2},
      {"longest duration", StepTableI, LoadedTable(0, 10, 28147497), true},
      {"too long", StepTableI, LoadedTable(0, 10, 28147498), false},
      {"power", StepTableP, LoadedTable(-1750, 1750, 10), true},
      {"power beyond", StepTableP, LoadedTable(-1751, 1000, 10), false},
      {"resistance", StepTableR, LoadedTable(0.01, 2.5, 10), true},
      {"resistance below the minimum", StepTableR, LoadedTable(0.005, 2.5, 10), false},
      {"resistance above the maximum", StepTableR, LoadedTable(0.01, 2.6, 10), false},
      {"resistance halves with two analyzers", StepTableR, LoadedTable(0.01, 2.5, 10), false, 2},
      {"negative resistance", StepTableR, LoadedTable(-1, 1, 10), false},
  };
  for (const ProfileCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditorContext ctx = MakeContext(KvrM1, c.n);
    // Only the step's own table counts.
    ctx.TableI = ctx.TableP = ctx.TableR = ProfileTableView{};
    (c.type == StepTableI ? ctx.TableI : c.type == StepTableP ? ctx.TableP : ctx.TableR) = c.table;
    const StepRowOutput out = CompileRow(4, MakeRow(4, c.type, {}, {"", V}, {"", V}), ctx);
    EXPECT_EQ(out.valid, c.valid);
    // A profile problem is shown on the type combo, not on the edits.
    EXPECT_EQ(out.view[kTypeCombo].color, c.valid ? clWindow : InvalidFieldColor);
    EXPECT_EQ(out.step.StepType, c.type);
  }
}

TEST(StepTables, ExtraValueIsTheScaledFirstValue) {
  EditorContext ctx = MakeContext();
  ctx.TableP = LoadedTable(-100, 100, 10, 25, -2);
  // -50 is the product of the last two LoadedTable arguments, 25 and -2.
  EXPECT_EQ(CompileRow(4, MakeRow(4, StepTableP, {}, {"", V}, {"", V}), ctx).step.StepExtraValue, -50);
  // An unloaded table is still multiplied out; the row is invalid anyway.
  ctx.TableP.Loaded = false;
  const StepRowOutput out = CompileRow(4, MakeRow(4, StepTableP, {}, {"", V}, {"", V}), ctx);
  EXPECT_EQ(out.step.StepExtraValue, -50);
  EXPECT_FALSE(out.valid);
}

TEST(StepTables, VoltageBounds) {
  struct Case {
    const char* what;
    StepTypeCode type;
    Field low, high;
    double setpoint, end;
    RowColor low_color, high_color;
    std::string en, ru;
  } cases[] = {
      {"no bound", StepTableI, {"", V}, {"", V}, LimitNotSet, LimitNotSet, clYellow, clYellow, " 4. Table I.",
       " 4. Таблица I."},
      {"both", StepTableI, {"10", V}, {"14", V}, 10, 14, clWindow, clWindow, " 4. Table I between 10V and 14V.",
       " 4. Таблица I между 10В и 14В."},
      {"lower only", StepTableP, {"10500", mV}, {"", V}, 10.5, LimitNotSet, clWindow, clYellow,
       " 4. Table P not less 10500mV.", " 4. Таблица P не менее 10500мВ."},
      {"upper only", StepTableP, {"", V}, {"14", V}, LimitNotSet, 14, clYellow, clWindow, " 4. Table P no more 14V.",
       " 4. Таблица P не более 14В."},
      {"upper equal to lower", StepTableI, {"12", V}, {"12", V}, 12, 0, clWindow, InvalidFieldColor,
       " 4. Table I between 12V and 12V.", " 4. Таблица I между 12В и 12В."},
      {"upper below lower", StepTableI, {"12", V}, {"11", V}, 12, 0, clWindow, InvalidFieldColor,
       " 4. Table I between 12V and 11V.", " 4. Таблица I между 12В и 11В."},
      {"lower rejected, upper stands", StepTableI, {"30", V}, {"14", V}, 0, 14, InvalidFieldColor, clWindow,
       " 4. Table I between 30V and 14V.", " 4. Таблица I между 30В и 14В."},
      {"bound on an empty item", StepTableI, {"10", empty2}, {"", empty3}, 0, LimitNotSet, InvalidFieldColor,
       clYellow, " 4. Table I not less 10.", " 4. Таблица I не менее 10."},
      {"end voltage", StepTableR, {"10", V}, {"99", V}, 10, 0, clWindow, clWindow, " 4. Table R to 10V.",
       " 4. Таблица R до 10В."},
      {"no end voltage", StepTableR, {"", V}, {"99", V}, LimitNotSet, 0, clYellow, clWindow, " 4. Table R.",
       " 4. Таблица R."},
  };
  // Each case runs in both languages. Values and colors must match, and only the description
  // differs.
  for (const Case& c : cases) {
    for (platform::UiLanguage lang : {platform::UiLanguage::English, platform::UiLanguage::Russian}) {
      SCOPED_TRACE(c.what);
      EditorContext ctx = MakeContext(KvrM1, 1, lang);
      ctx.TableI = ctx.TableP = LoadedTable(-50, 50, 100);
      ctx.TableR = LoadedTable(0.5, 1, 100);
      const StepRowOutput out = CompileRow(4, MakeRow(4, c.type, {}, c.low, c.high), ctx);
      EXPECT_EQ(out.step.StepSetpoint, c.setpoint);
      EXPECT_EQ(out.step.StepEndValue, c.end);
      EXPECT_EQ(out.view[kEdit2].color, c.low_color);
      // Table R ignores the third edit, so its color is not checked and its 99 V never reaches the
      // end value.
      if (c.type != StepTableR) {
        EXPECT_EQ(out.view[kEdit3].color, c.high_color);
      }
      // The row is valid exactly when neither voltage edit shows the invalid color. An empty bound
      // shows yellow and stays valid.
      EXPECT_EQ(out.valid, c.low_color != InvalidFieldColor && c.high_color != InvalidFieldColor);
      EXPECT_EQ(out.step.StepDescription, lang == platform::UiLanguage::English ? c.en : c.ru);
      // Table steps set no durations, no -dU flag, no ESR choice and no current range. All of
      // these must sum to zero.
      EXPECT_EQ(out.step.StepDuration + out.step.StepPulse2Duration + out.step.StepTotalDuration, 0);
      EXPECT_EQ(out.step.StepDUFlag + out.step.StepESRPeriod + out.step.StepESRDuration + out.step.StepIRange, 0);
    }
  }
}

// Without a loaded profile the voltage check still runs. Both the type combo and the 99 V edit
// turn invalid, and the description is still built.
TEST(StepTables, AnEmptyProfileStillChecksTheVoltages) {
  const StepRowOutput out = CompileRow(4, MakeRow(4, StepTableI, {}, {"99", V}, {"", V}), MakeContext());
  EXPECT_FALSE(out.valid);
  EXPECT_EQ(out.view[kTypeCombo].color, InvalidFieldColor);
  EXPECT_EQ(out.view[kEdit2].color, InvalidFieldColor);
  EXPECT_EQ(out.view[kEdit3].color, clYellow);
  EXPECT_EQ(out.step.StepDescription, " 4. Table I not less 99V.");
}

}  // namespace
}  // namespace station::test
