#include "app/main_form.h"

namespace {
QWidget* AddPage(QTabWidget* pages, const char* name, const char* caption) {
  auto* page = new QWidget(pages);
  page->setObjectName(name);
  pages->addTab(page, caption);
  return page;
}
}  // namespace

TMF::TMF(QWidget* parent) : QWidget(parent) {
  setObjectName("MF");
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  resize(891, 621);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");
  PageControl->setGeometry(8, 8, 875, 519);
  TabSheetTasks = AddPage(PageControl, "TabSheetTasks", "Tasks");
  TabSheetTables = AddPage(PageControl, "TabSheetTables", "Tables");
  TabSheetCharts = AddPage(PageControl, "TabSheetCharts", "Graphs");
  TabSheetResults = AddPage(PageControl, "TabSheetResults", "Results");
  TabSheetAnalysis = AddPage(PageControl, "TabSheetAnalysis", "Analysis");
  TabSheetSettings = AddPage(PageControl, "TabSheetSettings", "Settings");
  TabSheetState = AddPage(PageControl, "TabSheetState", "State");
}

TMF::~TMF() = default;
