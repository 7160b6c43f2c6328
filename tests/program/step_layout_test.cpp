// Layout of a row by its step type: which controls show, their captions and
// unit lists, the ESR and current range controls, enabling, and the rows
// that must not pass as valid.
#include <set>

#include "tests/program/editor_fixture.h"

namespace station::test {
namespace {

// The 16 controls of a row apart from the type combo, in one fixed order for the loops below.
constexpr RowControl kRowControls[16] = {kForLabel, kEdit1,     kUnit1,       kCaption1,    kEdit2,    kUnit2,
                                         kCaption2, kEdit3,     kUnit3,       kCaption3,    kDuBox,    kIRangeLabel,
                                         kIRangeCombo, kEsrLabel, kEsrPeriodCombo, kEsrPulseCombo};

// Every one of the 16 row controls is given its visibility; these show.
void ExpectShown(const RowView& view, const std::set<RowControl>& shown) {
  // The ASSERT makes the layout fail as soon as any of the 16 controls is left without a
  // visibility. A control counts as shown only if it is in the set.
  for (RowControl c : kRowControls) {
    ASSERT_TRUE(view[c].shown.has_value()) << "control " << int(c);
    EXPECT_EQ(*view[c].shown, shown.count(c) == 1) << "control " << int(c);
  }
}

// Applied starts from the combo's items before the pass and overwrites each changed index, giving
// the list the user would see. Each ItemChange index must fall within `before.items`.
std::vector<std::string> Applied(const ComboInput& before, const ControlView& view) {
  std::vector<std::string> items = before.items;
  for (const ItemChange& ch : view.items) items[static_cast<std::size_t>(ch.index)] = ch.text;
  return items;
}

std::vector<std::string> Texts(ItemTexts items) { return {items.begin(), items.end()}; }

// The expected visible sets assume KvrM1 with one analyzer and the default ESR period. Only charge
// CC and CP add the third caption and the -dU box. Scanning U swaps ESR for the current range.
// Table R keeps just one edit. Nop shows none of the 16.
TEST(StepLayout, EachTypeShowsItsControls) {
  // One analyzer, ESR period "5s": the ESR pulse combo shows.
  const std::set<RowControl> values = {kEdit1, kUnit1, kCaption1, kEdit2, kUnit2, kCaption2, kEdit3, kUnit3};
  auto with = [&](std::set<RowControl> extra) {
    extra.insert(values.begin(), values.end());
    return extra;
  };
  const std::set<RowControl> esr = {kEsrLabel, kEsrPeriodCombo, kEsrPulseCombo};
  struct Case {
    StepTypeCode type;
    std::set<RowControl> shown;
  } cases[] = {
      {StepChargeCC, with({kCaption3, kDuBox, kEsrLabel, kEsrPeriodCombo, kEsrPulseCombo})},
      {StepChargeCP, with({kCaption3, kDuBox, kEsrLabel, kEsrPeriodCombo, kEsrPulseCombo})},
      {StepChargeCV, values},
      {StepDischargeCC, with(esr)},
      {StepDischargeCP, with(esr)},
      {StepDischargeCR, with(esr)},
      {StepDischargeCV, values},
      {StepRest, {kEdit1, kUnit1}},
      {StepLoggerU, {kEdit1, kUnit1}},
      {StepScanningU, with({kIRangeLabel, kIRangeCombo})},
      {StepScanningI, with(esr)},
      {StepScanningP, with(esr)},
      {StepScanningR, with(esr)},
      {StepImpulsesI, values},
      {StepTableI, {kCaption1, kEdit2, kUnit2, kCaption2, kEdit3, kUnit3}},
      {StepTableP, {kCaption1, kEdit2, kUnit2, kCaption2, kEdit3, kUnit3}},
      {StepTableR, {kCaption1, kEdit2, kUnit2}},
      {StepNop, {}},
  };
  const EditorContext ctx = MakeContext();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    const StepRowOutput out = CompileRow(4, MakeRow(4, c.type), ctx);
    ExpectShown(out.view, c.shown);
    EXPECT_EQ(out.view[kTypeCombo].shown, true);
    EXPECT_EQ(out.lays_out_next, c.type == StepImpulsesI);
  }
}

// Two analyzers hide the ESR and current range controls, but the codes chosen in them still reach
// the compiled step. The -dU box stays visible and the row stays valid.
TEST(StepLayout, ParallelWorkHidesEsrAndRangeControlsButKeepsTheirCodes) {
  EditorContext ctx = MakeContext(KvrM1, 2);
  RowInputs cc = MakeRow(4, StepChargeCC, {"10", unit::A}, {"", unit::V}, {"1", unit::h});
  cc.esr_period.index = 5;
  cc.esr_pulse.index = 2;
  cc.du_checked = true;
  StepRowOutput out = CompileRow(4, cc, ctx);
  for (RowControl c : {kEsrLabel, kEsrPeriodCombo, kEsrPulseCombo}) EXPECT_EQ(out.view[c].shown, false);
  EXPECT_EQ(out.view[kDuBox].shown, true);
  EXPECT_EQ(out.step.StepESRPeriod, 5);
  EXPECT_EQ(out.step.StepESRDuration, 2);
  EXPECT_EQ(out.step.StepDUFlag, 1);
  EXPECT_TRUE(out.valid);

  RowInputs scan = MakeRow(4, StepScanningU, {"10", unit::mVs}, {"2", unit::V}, {"4", unit::V});
  scan.irange.index = 1;
  out = CompileRow(4, scan, ctx);
  EXPECT_EQ(out.view[kIRangeLabel].shown, false);
  EXPECT_EQ(out.view[kIRangeCombo].shown, false);
  // The range combo is painted yellow even while hidden.
  EXPECT_EQ(out.view[kIRangeCombo].color, clYellow);
  EXPECT_EQ(out.step.StepIRange, 1);
}

// Period index 0 means ESR is not measured. The pulse combo is then hidden and the period stored
// as 0. Index 15 for both shows the highest codes pass through unchanged.
TEST(StepLayout, EsrPulseComboShowsOnlyWhileAPeriodIsChosen) {
  const EditorContext ctx = MakeContext();
  RowInputs in = MakeRow(4, StepDischargeCC, {"10", unit::A}, {"", unit::V}, {"1", unit::h});
  in.esr_period.index = 0;
  StepRowOutput out = CompileRow(4, in, ctx);
  EXPECT_EQ(out.view[kEsrLabel].shown, true);
  EXPECT_EQ(out.view[kEsrPeriodCombo].shown, true);
  EXPECT_EQ(out.view[kEsrPulseCombo].shown, false);
  EXPECT_EQ(out.step.StepESRPeriod, 0);
  in.esr_period.index = 15;
  in.esr_pulse.index = 15;
  out = CompileRow(4, in, ctx);
  EXPECT_EQ(out.view[kEsrPulseCombo].shown, true);
  EXPECT_EQ(out.step.StepESRPeriod, 15);
  EXPECT_EQ(out.step.StepESRDuration, 15);
}

// For these types, the ESR codes and the -dU flag are stored as 0 regardless of what the combos
// and box still hold.
TEST(StepLayout, TypesWithoutEsrStoreNoEsrCodes) {
  const EditorContext ctx = MakeContext();
  for (StepTypeCode type : {StepChargeCV, StepDischargeCV, StepRest, StepLoggerU, StepScanningU, StepImpulsesI,
                            StepTableI}) {
    RowInputs in = MakeRow(4, type);
    in.esr_period.index = 9;
    in.esr_pulse.index = 4;
    in.du_checked = true;
    const StepRowOutput out = CompileRow(4, in, ctx);
    EXPECT_EQ(out.step.StepESRPeriod, 0) << int(type);
    EXPECT_EQ(out.step.StepESRDuration, 0) << int(type);
    EXPECT_EQ(out.step.StepDUFlag, 0) << int(type);
  }
}

// A null entry means the caption must stay unset. With no language, every caption is unset. The
// "for" label is captioned in every listed type in both languages. The current range label is
// never captioned by the row pass.
TEST(StepLayout, CaptionsInBothLanguages) {
  struct Case {
    StepTypeCode type;
    const char *c1_en, *c1_ru, *c2_en, *c2_ru, *c3_en, *c3_ru;  // nullptr: not set
  } cases[] = {
      {StepChargeCC, "to", "до", "or", "или", "or", "или"},
      {StepChargeCV, "to", "до", "or", "или", nullptr, nullptr},
      {StepDischargeCR, "to", "до", "or", "или", nullptr, nullptr},
      {StepRest, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
      {StepScanningP, "from", "от", "to", "до", nullptr, nullptr},
      {StepImpulsesR, "for", "на", "and", "и", nullptr, nullptr},
      {StepTableP, "between", "между", "and", "и", nullptr, nullptr},
      {StepTableR, "to", "до", nullptr, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    for (platform::UiLanguage lang : {platform::UiLanguage::English, platform::UiLanguage::Russian, platform::UiLanguage::None}) {
      const StepRowOutput out = CompileRow(4, MakeRow(4, c.type), MakeContext(KvrM1, 1, lang));
      auto expect = [&](RowControl control, const char* en, const char* ru) {
        const char* want = lang == platform::UiLanguage::English ? en : lang == platform::UiLanguage::Russian ? ru : nullptr;
        if (want == nullptr) {
          EXPECT_FALSE(out.view[control].caption.has_value()) << int(c.type) << " " << int(control);
        } else {
          EXPECT_EQ(out.view[control].caption, want) << int(c.type) << " " << int(control);
        }
      };
      expect(kCaption1, c.c1_en, c.c1_ru);
      expect(kCaption2, c.c2_en, c.c2_ru);
      expect(kCaption3, c.c3_en, c.c3_ru);
      expect(kForLabel, "for", "на");
      EXPECT_FALSE(out.view[kIRangeLabel].caption.has_value());
    }
  }
}

// For each type and language, the unit combo's items after the pass must equal UnitItems of the
// expected list. An absent list means no item changes at all. Nop and Table P are not listed here.
TEST(StepLayout, UnitListsFollowTheType) {
  using L = UnitList;
  struct Case {
    StepTypeCode type;
    std::optional<UnitList> u1, u2, u3;
  } cases[] = {
      {StepChargeCC, L::Current, L::Voltage, L::Time},       {StepChargeCP, L::Power, L::Voltage, L::Time},
      {StepChargeCV, L::Voltage, L::Current, L::Time},       {StepDischargeCC, L::Current, L::Voltage, L::Time},
      {StepDischargeCP, L::Power, L::Voltage, L::Time},      {StepDischargeCR, L::Resistance, L::Voltage, L::Time},
      {StepDischargeCV, L::Voltage, L::Current, L::Time},    {StepRest, L::Time, {}, {}},
      {StepLoggerU, L::Time, {}, {}},                        {StepScanningU, L::VoltageRate, L::Voltage, L::Voltage},
      {StepScanningI, L::CurrentRate, L::Current, L::Current}, {StepScanningP, L::PowerRate, L::Power, L::Power},
      {StepScanningR, L::ResistanceRate, L::Resistance, L::Resistance},
      {StepImpulsesI, L::Current, L::Time, L::Current},      {StepImpulsesP, L::Power, L::Time, L::Power},
      {StepImpulsesR, L::Resistance, L::Time, L::Resistance}, {StepTableI, {}, L::Voltage, L::Voltage},
      {StepTableR, {}, L::Voltage, {}},
  };
  for (const Case& c : cases) {
    for (platform::UiLanguage lang : {platform::UiLanguage::English, platform::UiLanguage::Russian}) {
      const RowInputs in = MakeRow(4, c.type);
      const StepRowOutput out = CompileRow(4, in, MakeContext(KvrM1, 1, lang));
      const std::optional<UnitList> lists[3] = {c.u1, c.u2, c.u3};
      const RowControl units[3] = {kUnit1, kUnit2, kUnit3};
      for (int i = 0; i < 3; ++i) {
        if (lists[i]) {
          EXPECT_EQ(Applied(in.unit[i], out.view[units[i]]), Texts(UnitItems(*lists[i], lang)))
              << int(c.type) << " unit " << i + 1;
        } else {
          EXPECT_TRUE(out.view[units[i]].items.empty()) << int(c.type) << " unit " << i + 1;
        }
      }
    }
  }
}

TEST(StepLayout, ImpulseStepLaysOutItsSecondRow) {
  const EditorContext ctx = MakeContext(KvrM1, 1, platform::UiLanguage::Russian);
  const RowInputs in = MakeRow(7, StepImpulsesI);
  const RowInputs next = MakeRow(8, StepChargeCC);
  const StepRowOutput out = CompileRow(7, in, ctx, &next);
  ASSERT_TRUE(out.lays_out_next);
  ExpectShown(out.next_view, {kForLabel, kEdit1, kUnit1, kCaption1, kEdit2, kUnit2, kCaption2, kEdit3, kUnit3});
  // The second row's type combo is its own call's business.
  EXPECT_FALSE(out.next_view[kTypeCombo].shown.has_value());
  EXPECT_FALSE(out.next_view[kTypeCombo].color.has_value());
  EXPECT_EQ(out.next_view[kCaption1].caption, "до");
  EXPECT_EQ(out.next_view[kCaption2].caption, "или");
  EXPECT_EQ(Applied(next.unit[0], out.next_view[kUnit1]), Texts(UnitItems(UnitList::Time, platform::UiLanguage::Russian)));
  EXPECT_EQ(Applied(next.unit[1], out.next_view[kUnit2]), Texts(UnitItems(UnitList::Voltage, platform::UiLanguage::Russian)));
  EXPECT_EQ(Applied(next.unit[2], out.next_view[kUnit3]), Texts(UnitItems(UnitList::Time, platform::UiLanguage::Russian)));
  for (RowControl c : kRowControls) EXPECT_FALSE(out.next_view[c].enabled.has_value());

  // The second row's own call: its type combo hidden, nothing compiled.
  const StepRowOutput second = UpdateStepRow(8, PrevTypeCombo{true, out.type_text}, next, next, ctx);
  EXPECT_EQ(out.type_text, "Импульс I");
  EXPECT_EQ(second.view[kTypeCombo].shown, false);
  EXPECT_FALSE(second.type_shown);
  EXPECT_EQ(second.step, CompiledStep{});
  EXPECT_TRUE(second.valid);
  EXPECT_FALSE(second.lays_out_next);
  for (RowControl c : kRowControls) {
    EXPECT_FALSE(second.view[c].shown.has_value()) << int(c);
    EXPECT_FALSE(second.view[c].color.has_value()) << int(c);
  }
}

// A row continues an impulse step only when the combo above is shown and holds an impulse text. A
// hidden "Impulses I" or a shown "Table I" leaves row 8 a Rest step. A shown Russian "Импульс R"
// makes it a continuation compiled as Nop, even though the context is English.
TEST(StepLayout, ContinuationNeedsAShownImpulseAbove) {
  const EditorContext ctx = MakeContext();
  const RowInputs in = MakeRow(8, StepRest, {"1", unit::s});
  // A hidden impulse combo above (itself a second row) is no impulse step.
  EXPECT_EQ(UpdateStepRow(8, {false, "Impulses I"}, in, in, ctx).step.StepType, StepRest);
  EXPECT_EQ(UpdateStepRow(8, {true, "Table I"}, in, in, ctx).step.StepType, StepRest);
  EXPECT_EQ(UpdateStepRow(8, {true, "Импульс R"}, in, in, ctx).step.StepType, StepNop);
}

// Editing needs all three: a linked group, ModeIdle and no slave records waiting. Each case breaks
// exactly one of them. Labels never get an enabled state. A row that cannot be edited is not
// valid, but it still compiles and is described.
TEST(StepLayout, RowsAreDisabledUnlessTheGroupIsLinkedAndIdle) {
  const RowInputs in = MakeRow(4, StepRest, {"1", unit::s});
  const RowControl editable[] = {kTypeCombo, kEdit1,  kEdit2,       kEdit3,          kUnit1,        kUnit2,
                                 kUnit3,     kDuBox,  kIRangeCombo, kEsrPeriodCombo, kEsrPulseCombo};
  struct Case {
    bool linked;
    std::uint8_t mode;
    int slave_records;
    bool editable;
  } cases[] = {{true, ModeIdle, 0, true},
               {false, ModeIdle, 0, false},
               {true, ModeTestComplete, 0, false},
               {true, 30, 0, false},
               {true, ModeIdle, 5, false}};
  for (const Case& c : cases) {
    EditorContext ctx = MakeContext();
    ctx.GroupLinked = c.linked;
    ctx.GroupMode = c.mode;
    ctx.SlaveRecordsWaiting = c.slave_records;
    const StepRowOutput out = CompileRow(4, in, ctx);
    for (RowControl control : editable) EXPECT_EQ(out.view[control].enabled, c.editable) << int(control);
    for (RowControl label : {kForLabel, kCaption1, kCaption2, kCaption3, kIRangeLabel, kEsrLabel}) {
      EXPECT_FALSE(out.view[label].enabled.has_value());
    }
    EXPECT_EQ(out.valid, c.editable);
    // Compiled and described all the same.
    EXPECT_EQ(out.step.StepType, StepRest);
    EXPECT_EQ(out.step.StepSetpoint, 1);
    EXPECT_EQ(out.step.StepDescription, " 4. Rest 1s.");
  }
}

// Logger U with two analyzers paints the type combo as invalid and hides its value controls. The
// row is invalid, yet the step and its description are still produced. With one analyzer, the type
// combo keeps clWindow.
TEST(StepLayout, LoggerIsRefusedInParallelWork) {
  const RowInputs in = MakeRow(4, StepLoggerU, {"1", unit::s});
  const StepRowOutput out = CompileRow(4, in, MakeContext(KvrM1, 2));
  EXPECT_EQ(out.view[kTypeCombo].color, InvalidFieldColor);
  EXPECT_EQ(out.view[kEdit1].shown, false);
  EXPECT_EQ(out.view[kUnit1].shown, false);
  EXPECT_FALSE(out.valid);
  EXPECT_EQ(out.step.StepType, StepLoggerU);
  EXPECT_EQ(out.step.StepSetpoint, 1);
  EXPECT_EQ(out.step.StepDescription, " 4. Logger U 1s.");
  EXPECT_EQ(CompileRow(4, in, MakeContext(KvrM1, 1)).view[kTypeCombo].color, clWindow);
}

// KvrM3 relabels the range list to "100A" and "27A" while keeping index 1. With ModelNone, no
// items change. The combo is yellow in each of these cases, including when the row is invalid
// because edit 1 is empty.
TEST(StepLayout, CurrentRangeItemsFollowTheMastersModel) {
  RowInputs in = MakeRow(4, StepScanningU, {"10", unit::mVs}, {"2", unit::V}, {"4", unit::V});
  in.irange.index = 1;
  EditorContext ctx = MakeContext(KvrM3);
  StepRowOutput out = CompileRow(4, in, ctx);
  EXPECT_EQ(Applied(in.irange, out.view[kIRangeCombo]), (std::vector<std::string>{"100A", "27A"}));
  EXPECT_EQ(out.step.StepIRange, 1);
  EXPECT_EQ(out.view[kIRangeCombo].color, clYellow);
  EXPECT_EQ(out.view[kIRangeLabel].shown, true);
  // No model known: the form's items stand, painted yellow all the same.
  ctx.MasterModel = ModelNone;
  out = CompileRow(4, in, ctx);
  EXPECT_TRUE(out.view[kIRangeCombo].items.empty());
  EXPECT_EQ(out.view[kIRangeCombo].color, clYellow);
  EXPECT_EQ(out.step.StepIRange, 1);
  // An invalid row keeps the range combo yellow.
  in.edit[0] = "";
  out = CompileRow(4, in, ctx);
  EXPECT_FALSE(out.valid);
  EXPECT_EQ(out.view[kIRangeCombo].color, clYellow);
}

// A damaged settings or program file can leave a combo with no selection.
// Such a row must not compile to code 255 nor silently drop its step.
TEST(StepLayout, ComboWithoutSelectionMakesTheRowInvalid) {
  // The rows are built with raw unit indexes 1, 0 and 2. The scanning cases get their own valid
  // fields, so each row starts out valid before one combo's index is set to -1. After that the row
  // must be invalid, the combo painted, no code stored as 255, and the step type kept.
  const EditorContext ctx = MakeContext();
  struct Case {
    StepTypeCode type;
    RowControl combo;
  } cases[] = {
      {StepChargeCC, kEsrPeriodCombo}, {StepChargeCC, kEsrPulseCombo}, {StepDischargeCR, kEsrPeriodCombo},
      {StepScanningI, kEsrPulseCombo}, {StepScanningU, kIRangeCombo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    RowInputs in = MakeRow(4, c.type, {"1", 1}, {"", 0}, {"1", 2});
    if (c.type == StepScanningI) in = MakeRow(4, c.type, {"1", unit::As}, {"2", unit::A}, {"4", unit::A});
    if (c.type == StepScanningU) in = MakeRow(4, c.type, {"1", unit::mVs}, {"2", unit::V}, {"4", unit::V});
    ASSERT_TRUE(CompileRow(4, in, ctx).valid);
    ComboOf(in, c.combo)->index = -1;
    const StepRowOutput out = CompileRow(4, in, ctx);
    EXPECT_FALSE(out.valid);
    EXPECT_EQ(out.view[c.combo].color, InvalidFieldColor);
    EXPECT_NE(out.step.StepESRPeriod, 255);
    EXPECT_NE(out.step.StepESRDuration, 255);
    EXPECT_NE(out.step.StepIRange, 255);
    EXPECT_EQ(out.step.StepType, c.type);
  }
  // Valid ESR selections paint the combos back.
  const RowInputs ok = MakeRow(4, StepChargeCC, {"1", 1}, {"", 0}, {"1", 2});
  EXPECT_EQ(CompileRow(4, ok, ctx).view[kEsrPeriodCombo].color, clWindow);

  // A hidden ESR combo (pulse while ESR is not measured, both in parallel
  // work) cannot be seen, so it does not block the row: its code is 0.
  RowInputs not_measured = MakeRow(4, StepChargeCC, {"1", 1}, {"", 0}, {"1", 2});
  not_measured.esr_period.index = 0;
  not_measured.esr_pulse.index = -1;
  StepRowOutput hidden = CompileRow(4, not_measured, ctx);
  EXPECT_TRUE(hidden.valid);
  EXPECT_EQ(hidden.step.StepESRDuration, 0);
  EditorContext parallel = ctx;
  parallel.ParallelCount = 2;
  RowInputs in_parallel = MakeRow(4, StepChargeCC, {"1", 1}, {"", 0}, {"1", 2});
  in_parallel.esr_period.index = -1;
  hidden = CompileRow(4, in_parallel, parallel);
  EXPECT_TRUE(hidden.valid);
  EXPECT_EQ(hidden.step.StepESRPeriod, 0);

  // A shown type combo without a selection keeps the row's layout.
  RowInputs none = MakeRow(4, StepRest, {"1", 0});
  none.type.index = -1;
  const StepRowOutput out = CompileRow(4, none, ctx);
  EXPECT_FALSE(out.valid);
  EXPECT_EQ(out.view[kTypeCombo].color, InvalidFieldColor);
  EXPECT_EQ(out.step, CompiledStep{});
  for (RowControl c : kRowControls) EXPECT_FALSE(out.view[c].shown.has_value());
  // An index past the items is no selection either.
  none.type.index = 20;
  EXPECT_FALSE(CompileRow(4, none, ctx).valid);
}

// Nop hides all 16 controls, compiles an empty step and is valid, with the type combo painted
// clWindow.
TEST(StepLayout, NopHidesTheRowAndIsValid) {
  const StepRowOutput out = CompileRow(4, MakeRow(4, StepNop), MakeContext());
  EXPECT_TRUE(out.valid);
  EXPECT_EQ(out.view[kTypeCombo].color, clWindow);
  ExpectShown(out.view, {});
  EXPECT_EQ(out.step, CompiledStep{});
}

}  // namespace
}  // namespace station::test
