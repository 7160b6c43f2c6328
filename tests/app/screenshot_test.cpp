// Pictures of the seven pages at the smallest and at a large window size, for
// looking at the layout. Runs only when STATION_SCREENSHOT_DIR names a
// directory (for example under xvfb-run); otherwise skipped.

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "platform/messages.h"

TEST(MainFormPictures, EveryPageAtBothSizes) {
  const QByteArray dir = qgetenv("STATION_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "STATION_SCREENSHOT_DIR not set";
  QApplication::setQuitOnLastWindowClosed(false);
  platform::MessageRecorder messages;
  TMF MF(TMF::Options{&messages});
  const struct {
    int width, height;
  } sizes[] = {{891, 621}, {1400, 900}};
  for (const auto& size : sizes) {
    MF.SetFormWidth(size.width);
    MF.SetFormHeight(size.height);
    for (int page = 0; page < MF.PageControl->count(); ++page) {
      SetActivePageSilently(MF.PageControl, page);
      MF.PageControlChange();
      QApplication::processEvents();
      const QString name = QStringLiteral("%1/%2x%3-%4-%5.png")
                               .arg(QString::fromLocal8Bit(dir))
                               .arg(size.width)
                               .arg(size.height)
                               .arg(page)
                               .arg(MF.PageControl->widget(page)->objectName());
      EXPECT_TRUE(MF.grab().save(name)) << name.toStdString();
    }
  }
}
