/*
 * Builds the State page's frame as a FormView. ViewedAnalyzerIndex turns the selector's index into
 * a per-analyzer slot. AnalyzerSelectorItems hands out item texts that are built once for both
 * languages. StatePageView always writes the selector's visibility and returns the viewed index,
 * but writes captions and items only when a language is chosen. The flag captions come from
 * kFlagRows and sit between the page's first six captions and the rest.
 */
#include "refresh/state_page.h"

#include <string>
#include <string_view>

#include "platform/text.h"
#include "refresh/status_flags.h"

namespace station {

namespace {

// The items in both languages, built once.
struct SelectorItems {
  // Owns the item strings: row 0 holds English and row 1 holds Russian, indexed by analyzer.
  std::array<std::string, kAnalyzerCount> text[2];
  // Views into `text` of the same object. The single static instance in AnalyzerSelectorItems
  // keeps them valid for as long as the program runs.
  std::array<std::string_view, kAnalyzerCount> view[2];

  SelectorItems() {
    const platform::Bilingual master{"Master", "Ведущий"};
    const platform::Bilingual slave{"Slave №", "Ведомый №"};
    for (int l = 0; l < 2; ++l) {
      // Row 0 is English and row 1 is Russian, the same rows that AnalyzerSelectorItems reads
      // back.
      const platform::UiLanguage lang = l == 0 ? platform::UiLanguage::English : platform::UiLanguage::Russian;
      for (int n = 0; n < kAnalyzerCount; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (n == 0) {
          text[l][i] = std::string(master(lang));
        } else {
          // The number is padded to two digits: n = 7 gives "Slave №07" and n = 19 gives "Slave
          // №19".
          text[l][i] = std::string(slave(lang)) + platform::PadLeftZeros(std::to_string(n), 2);
        }
        view[l][i] = text[l][i];
      }
    }
  }
};

}  // namespace

// StatePageView splits this table after its sixth entry (group titles and the selector's caption)
// to put the flag captions in between. An entry added among the first six therefore moves that
// split.
const std::array<NamedCaption, 41> kStatePageCaptions = {{
    {"GroupBoxAlm", {" Emergency triggers ", " Аварийные триггеры "}},
    {"GroupBoxFlgs", {" Device status flags ", " Флаги состояния Прибора "}},
    {"GroupBoxWkPrm", {" Working parameters ", " Рабочие параметры "}},
    {"GroupBoxMem", {" Device memory ", " Память Прибора "}},
    {"GroupBoxAdd", {" Additionally ", " Дополнительно "}},
    {"Label_PrllDViewNm", {"Device:", "Прибор:"}},
    {"LabelWkPrm01", {"OUT+ bus voltage:", "Напряжение на шине OUT+:"}},
    {"LabelWkPrm02", {"BAT+ bus voltage:", "Напряжение на шине BAT+:"}},
    {"LabelWkPrm03", {"Power rail voltage:", "Напряжение на шине питания:"}},
    {"LabelWkPrm04", {"Voltage at potential inputs:", "Напряжение на входах BNC:"}},
    {"LabelWkPrm05", {"Charge current:", "Ток заряда:"}},
    {"LabelWkPrm06", {"Discharge current:", "Ток разряда:"}},
    {"LabelWkPrm07", {"Current zero offset:", "Смещение нуля тока:"}},
    {"LabelWkPrm08", {"Object temperature:", "Температура Объекта:"}},
    {"LabelWkPrm09", {"Load temperature:", "Температура нагрузки:"}},
    {"LabelWkPrm10", {"Inverter temperature:", "Температура инвертора:"}},
    {"LabelWkPrm11", {"Controller temperature:", "Температура контроллера:"}},
    {"LabelWkPrm12", {"dI at ESR of Object:", "dI на ESR Объекта:"}},
    {"LabelWkPrm13", {"dU at ESR of Object:", "dU на ESR Объекта:"}},
    {"LabelWkPrm14", {"ESR of Object:", "ESR Объекта:"}},
    {"LabelWkPrm15", {"Power at Object terminals:", "Мощность на клеммах Объекта:"}},
    {"LabelWkPrm16", {"Power at Analyzer terminals:", "Мощность на клеммах Прибора:"}},
    {"LabelWkPrm17", {"Cooling intensity:", "Интенсивность охлаждения:"}},
    {"LabelWkPrm18", {"Current intensity:", "Интенсивность тока:"}},
    {"LabelWkPrm19", {"Set charge-discharge current:", "Заданный ток заряда-разряда:"}},
    {"LabelWkPrm20", {"Stabilization parameter:", "Параметр стабилизации:"}},
    {"LabelWkPrm21", {"Mode:", "Режим:"}},
    {"LabelMem01", {"Records", "Записей"}},
    {"LabelMem02", {"Filling:", "Заполнение:"}},
    {"LabelMem03", {"Filling> 50%:", "Заполнение >50%:"}},
    {"LabelMem04", {"Overflow:", "Переполнение:"}},
    {"LabelMem05", {"Buffer overflow:", "Переполнение буфера:"}},
    {"LabelMem06", {"State:", "Состояние:"}},
    {"LabelMem07", {"Data loading progress:", "Ход загрузки данных:"}},
    {"LabelMem08", {"Write errors:", "Ошибок записи:"}},
    {"LabelMem09", {"Read errors:", "Ошибок чтения:"}},
    {"LabelMem10", {"CRC errors:", "Ошибок КС:"}},
    {"LabelAdd01", {"Analyzer clock run:", "Ход часов Прибора:"}},
    {"LabelAdd02", {"Period of data receipt, ms:", "Период поступления данных, мс:"}},
    {"LabelAdd03", {"Analyzer operating time, h:", "Наработка Прибора, ч:"}},
    {"ChckBFstStpEndDis", {"Disable", "Отключить"}},
}};

// With fewer than two analyzers the selector is ignored. Otherwise AnalyzerSlot clamps the index:
// 5 gives 5, while -1 (no selection) and 25 both give 0, the master.
int ViewedAnalyzerIndex(int selectorIndex, std::int32_t parallelCount) {
  if (parallelCount < 2) return 0;
  return static_cast<int>(AnalyzerSlot(selectorIndex));
}

ItemTexts AnalyzerSelectorItems(platform::UiLanguage lang) {
  // A function-local static, built on the first call. The views it returns point into it, so they
  // stay valid after the call.
  static const SelectorItems items;
  if (lang == platform::UiLanguage::English) return items.view[0];
  if (lang == platform::UiLanguage::Russian) return items.view[1];
  // With no language there are no items, and the caller writes none.
  return {};
}

int StatePageView(platform::UiLanguage lang, int selectorIndex, std::int32_t parallelCount, FormView& view) {
  const int viewed = ViewedAnalyzerIndex(selectorIndex, parallelCount);
  const bool several = parallelCount >= 2;
  view["ComboB_PrllDViewNm"].shown = several;
  view["Label_PrllDViewNm"].shown = several;
  // The hidden selector is put back on the master so that it agrees with the viewed index 0
  // returned here.
  if (!several) view["ComboB_PrllDViewNm"].selected = 0;
  // With no language only visibility and selection are written; the returned index is the same
  // either way.
  if (lang == platform::UiLanguage::None) return viewed;
  // The page's captions in the page's order: the group titles and the
  // selector's caption, the flag captions, the parameter, memory and
  // additional rows.
  SetCaptions(view, lang, std::span(kStatePageCaptions).first(6));
  // The flag captions, written in kFlagRows order into each row's caption label.
  for (const FlagRow& row : kFlagRows) view[row.captionLabel].text = std::string(row.caption(lang));
  SetCaptions(view, lang, std::span(kStatePageCaptions).subspan(6));
  view["ComboB_PrllDViewNm"].items = ItemList(AnalyzerSelectorItems(lang));
  return viewed;
}

}  // namespace station
