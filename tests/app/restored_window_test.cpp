// The window's size and position as Settings.bin restores them: a damaged
// file must not give a window larger than the screen or out of reach, and
// the close writes the bounded values back so the file heals.
//
// Each test runs in an empty working directory of its own (the test main).

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <string>

#include "app/main_form.h"
#include "app/window_layout.h"
#include "platform/messages.h"
#include "platform/text_files.h"

namespace {

const char* const kSettings = "Settings.bin";

// Settings.bin lines of the window: top, left, height, width.
constexpr int kTopLine = 628;
constexpr int kLeftLine = 629;
constexpr int kHeightLine = 630;
constexpr int kWidthLine = 631;

// A sound file as a first start writes it, to edit the window's lines in.
platform::LineList FirstStartFile() {
  {
    platform::MessageRecorder messages;
    TMF MF(TMF::Options{&messages});
    EXPECT_TRUE(MF.close());
  }
  platform::LineList file;
  EXPECT_TRUE(file.LoadFile(kSettings));
  return file;
}

void WriteWindowLines(const platform::LineList& base, int top, int left, int height, int width) {
  platform::LineList file;
  for (int k = 0; k < base.Count(); ++k) {
    switch (k) {
      case kTopLine: file.Append(std::to_string(top)); break;
      case kLeftLine: file.Append(std::to_string(left)); break;
      case kHeightLine: file.Append(std::to_string(height)); break;
      case kWidthLine: file.Append(std::to_string(width)); break;
      default: file.Append(base.Line(k));
    }
  }
  ASSERT_TRUE(file.SaveFile(kSettings));
}

TEST(RestoredWindow, DamagedSizeAndPositionAreKeptToTheScreenAndWrittenBackBounded) {
  QApplication::setQuitOnLastWindowClosed(false);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The test screen is larger than the window's minimum, as a station's is.
  ASSERT_GT(area.width(), station::kMinFormWidth);
  ASSERT_GT(area.height(), station::kMinFormHeight);
  const int minW = station::kMinFormWidth;
  const int minH = station::kMinFormHeight;
  const int offRight = area.x() + area.width();
  const int offBelow = area.y() + area.height();

  const platform::LineList base = FirstStartFile();
  ASSERT_GT(base.Count(), kWidthLine);
  const struct {
    const char* what;
    int top, left, height, width;          // as stored
    int wantTop, wantLeft, wantH, wantW;   // as shown and written back
  } cases[] = {
      {"99999", 10, 10, 99999, 99999, 10, 10, area.height(), area.width()},
      {"zero", 10, 10, 0, 0, 10, 10, minH, minW},
      {"-5", -5, -5, -5, -5, -5, -5, minH, minW},
      {"just above the screen", 0, 0, area.height() + 1, area.width() + 1, 0, 0, area.height(), area.width()},
      {"just inside the screen", 0, 0, area.height(), area.width(), 0, 0, area.height(), area.width()},
      {"the minimum", 40, 30, minH, minW, 40, 30, minH, minW},
      {"partly off the screen", -20, offRight - 100, 700, 1000, -20, offRight - 100, 700, 1000},
      {"wholly off the screen", offBelow, offRight, 700, 1000, 10, 10, 700, 1000},
      {"99999 everywhere", 99999, 99999, 99999, 99999, 10, 10, area.height(), area.width()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWindowLines(base, c.top, c.left, c.height, c.width);
    {
      platform::MessageRecorder messages;
      TMF MF(TMF::Options{&messages});
      EXPECT_TRUE(messages.entries.empty());
      EXPECT_FALSE(MF.isHidden());
      QApplication::processEvents();
      EXPECT_GE(MF.FormHeight(), minH);
      EXPECT_GE(MF.FormWidth(), minW);
      EXPECT_LE(MF.FormHeight(), area.height());
      EXPECT_LE(MF.FormWidth(), area.width());
      EXPECT_EQ(MF.FormHeight(), c.wantH);
      EXPECT_EQ(MF.FormWidth(), c.wantW);
      // The layout follows the bounded size.
      EXPECT_EQ(MF.PageControl->height(), c.wantH - 102);
      // The first activation moves the window to the bounded position, where
      // it lies at least partly on the screen.
      EXPECT_EQ(MF.Station.MainWindow.SavedFormTop, c.wantTop);
      EXPECT_EQ(MF.Station.MainWindow.SavedFormLeft, c.wantLeft);
      MF.FormActivate();
      EXPECT_TRUE(area.intersects(MF.frameGeometry()));
      EXPECT_TRUE(MF.close());
      EXPECT_TRUE(MF.isHidden());
    }
    platform::LineList saved;
    ASSERT_TRUE(saved.LoadFile(kSettings));
    EXPECT_EQ(saved.Line(kTopLine), std::to_string(c.wantTop));
    EXPECT_EQ(saved.Line(kLeftLine), std::to_string(c.wantLeft));
    EXPECT_EQ(saved.Line(kHeightLine), std::to_string(c.wantH));
    EXPECT_EQ(saved.Line(kWidthLine), std::to_string(c.wantW));
  }
}

TEST(RestoredWindow, SizeTheOperatorSetsAfterTheStartIsKeptAsSet) {
  QApplication::setQuitOnLastWindowClosed(false);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  platform::MessageRecorder messages;
  TMF MF(TMF::Options{&messages});
  MF.resize(area.width() + 300, area.height() + 200);  // the operator drags the frame
  const int height = MF.FormHeight();
  const int width = MF.FormWidth();
  EXPECT_GT(height, area.height() + 200);
  EXPECT_GT(width, area.width() + 300);
  EXPECT_TRUE(MF.close());
  platform::LineList saved;
  ASSERT_TRUE(saved.LoadFile(kSettings));
  EXPECT_EQ(saved.Line(kHeightLine), std::to_string(height));
  EXPECT_EQ(saved.Line(kWidthLine), std::to_string(width));
}

}  // namespace
