#pragma once
// A full test program typed into the main window's 48 step rows, touching
// every step family, impulses included: what the benchmarks of a pass over
// the rows run on.

#include <QComboBox>
#include <QLineEdit>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "tests/program/editor_fixture.h"

namespace station::test {

inline void Set(TMF& MF, int k, StepTypeCode type, const Field& f1 = {}, const Field& f2 = {}, const Field& f3 = {}) {
  ::StepRowWidgets& w = MF.StepRows[static_cast<std::size_t>(k - 1)];
  // The item is looked up per row, because one type can sit at another item index in rows without
  // impulse items.
  SetItemIndexSilently(w.ComboBMdStp, TypeIndex(k, type));
  QLineEdit* edits[3] = {w.EditPrm1Stp, w.EditPrm2Stp, w.EditPrm3Stp};
  QComboBox* units[3] = {w.ComboBPrm1Stp, w.ComboBPrm2Stp, w.ComboBPrm3Stp};
  const Field* f[3] = {&f1, &f2, &f3};
  for (int i = 0; i < 3; ++i) {
    edits[i]->setText(QString::fromStdString(f[i]->text));
    SetItemIndexSilently(units[i], f[i]->unit);
  }
}

// A full program touching every step family, impulses included.
inline void FullProgram(TMF& MF) {
  using namespace unit;
  // Ten types repeat over the rows, so row k takes cycle[(k - 1) % 10]; for example, rows 5, 15,
  // 25, 35 and 45 fall on Impulses I.
  const StepTypeCode cycle[] = {StepChargeCC, StepRest,        StepDischargeCC, StepScanningU, StepImpulsesI,
                                StepNop,      StepDischargeCR, StepTableI,      StepChargeCV,  StepScanningI};
  for (int k = 1; k <= kStepRowCount; ++k) {
    StepTypeCode type = cycle[(k - 1) % 10];
    // Rows with no impulse item would make TypeIndex report a failure, so they take Rest instead.
    if (type == StepImpulsesI && !RowOffersImpulses(k)) type = StepRest;
    // Checks the row before this one against the cycle and the impulse offer. Row 6 follows an
    // impulse row and gets a Nop with 5 s and 2 h. Row 46 follows row 45, which fell back to Rest,
    // so it reaches the plain Nop case.
    if (k > 1 && cycle[(k - 2) % 10] == StepImpulsesI && RowOffersImpulses(k - 1)) {
      Set(MF, k, StepNop, {"5", s}, {"", V}, {"2", h});
      continue;
    }
    switch (type) {
      case StepChargeCC:
        Set(MF, k, type, {"10", A}, {"14.4", V}, {"10", h});
        break;
      case StepRest:
        Set(MF, k, type, {"10", min});
        break;
      case StepDischargeCC:
        Set(MF, k, type, {"10", A}, {"10.5", V}, {"10", h});
        break;
      case StepScanningU:
        Set(MF, k, type, {"10", mVs}, {"2", V}, {"4", V});
        break;
      case StepImpulsesI:
        Set(MF, k, type, {"10", A}, {"10", s}, {"-10", A});
        break;
      case StepDischargeCR:
        Set(MF, k, type, {"1", Ohm}, {"10.5", V}, {"10", h});
        break;
      case StepTableI:
        Set(MF, k, type, {}, {"10", V}, {"14", V});
        break;
      case StepChargeCV:
        Set(MF, k, type, {"14.4", V}, {"1", A}, {"10", h});
        break;
      case StepScanningI:
        Set(MF, k, type, {"2", As}, {"0", A}, {"10", A});
        break;
      // Nop, the only cycle type without a case of its own, lands here with all three fields
      // empty.
      default:
        Set(MF, k, StepNop);
        break;
    }
  }
}

}  // namespace station::test
