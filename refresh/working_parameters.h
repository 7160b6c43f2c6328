#pragma once
// The State page's " Working parameters " group: the raw codes and the
// physical values of the viewed analyzer's measurements, the three memory
// error counters of " Device memory " and the mode beside "Mode:"
// (LabelDiMd).
//
// The raw channel averages are unsigned; every subtraction below is made in
// signed arithmetic, so a code under its zero gives a negative value, never
// a wrapped one.
//
// Qt-free.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/analyzers.h"
#include "refresh/form_view.h"

namespace station {

// The 35 code and value labels of the group, top to bottom.
extern const std::array<std::string_view, 35> kWorkingParameterLabels;
// The memory error counters: write, read, checksum.
extern const std::array<std::string_view, 3> kFlashErrorLabels;

// The current zero offset: the code less 16384.
std::int64_t CurrentZeroOffset(std::uint32_t code);
// Cooling intensity, %: (code - 400) / 3600 x 100, at least 3 and at most
// 100.
double CoolingPercent(std::uint32_t fanCode);
// Decimals of the ESR value by its magnitude: 6 below 9.9999991 .. 0 from
// 999999.91 on.
int EsrDecimals(double esr);
// Decimals of the potential-input voltage by the analyzer's own model and
// range (fine: 1); none for a code that is not a model.
std::optional<int> PotentialInputDecimals(std::uint8_t model, std::uint8_t fineRange);
// The stabilization parameter as upper-case hexadecimal of at least six
// digits ("0000FF").
std::string StabilizationText(std::int32_t value);

// The group for analyzer `viewed` (an index outside 0..19 shows the
// master): while it is not linked every label reads "?" and the mode "?"
// in black, in any language; while it is linked the values are written in
// `lang` only (none for platform::UiLanguage::None).
void WorkingParametersView(const LinkState& link, int viewed, platform::UiLanguage lang, FormView& view);

}  // namespace station
