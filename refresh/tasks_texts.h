#pragma once
// The texts of the Tasks page outside the step rows in English and Russian:
// the captions of its groups, labels, buttons and check boxes, the titles
// and filters of its three file dialogs, and the items of its four lists.
// A list keeps its meaning by item index in both languages: ComboBdU the
// unit of the -dU threshold (0 V, 1 mV), ComboB_Ch1RAWPrd the recording
// period code, ComboBCLK the CLK line mode, ComboB_TmFrmt the time format.
//
// Qt-free.

#include <array>
#include <span>
#include <string_view>

#include "refresh/form_view.h"

namespace station {

// The captions, in the order the pass sets them.
extern const std::array<NamedCaption, 31> kTasksCaptions;

// A file dialog opened from the page: its title and filter.
struct DialogTexts {
  std::string_view name;
  platform::Bilingual title;
  platform::Bilingual filter;
};
extern const std::array<DialogTexts, 3> kTasksDialogs;
// Sets the title and filter of each dialog in `lang`; nothing for
// platform::UiLanguage::None.
void SetDialogTexts(FormView& view, platform::UiLanguage lang, std::span<const DialogTexts> dialogs);

// The four lists in the order the pass brings them to the language.
enum class TasksList { DeltaUUnit, RawPeriod, ClkLineMode, TimeFormat };
inline constexpr std::array<TasksList, 4> kTasksLists = {TasksList::DeltaUUnit, TasksList::RawPeriod,
                                                         TasksList::ClkLineMode, TasksList::TimeFormat};
// The list's component name.
std::string_view TasksListName(TasksList list);
// Its item texts (2, 16, 2 and 5 items); empty for platform::UiLanguage::None.
ItemTexts TasksListItems(TasksList list, platform::UiLanguage lang);

// The Tasks page texts of a pass: captions, dialog texts and the four
// lists in `lang`; nothing for platform::UiLanguage::None. The -dU group's caption,
// the row numbers and the "Save every" counts are the form's and stay.
void TasksTextsView(platform::UiLanguage lang, FormView& view);

}  // namespace station
