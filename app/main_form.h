#pragma once
// The station's one main window, TMF, and its single instance MF.

#include <QTabWidget>
#include <QWidget>

class TMF : public QWidget {
  Q_OBJECT
 public:
  explicit TMF(QWidget* parent = nullptr);
  ~TMF() override;

  QTabWidget* PageControl = nullptr;
  QWidget* TabSheetTasks = nullptr;
  QWidget* TabSheetTables = nullptr;
  QWidget* TabSheetCharts = nullptr;
  QWidget* TabSheetResults = nullptr;
  QWidget* TabSheetAnalysis = nullptr;
  QWidget* TabSheetSettings = nullptr;
  QWidget* TabSheetState = nullptr;
};

// The application title, used for the window and every message box.
inline constexpr const char* kApplicationTitle = "Анализатор ХИТ";
