// Pictures of the seven pages at the smallest and at a large window size, for
// looking at the layout. Runs only when STATION_SCREENSHOT_DIR names a
// directory (for example under xvfb-run); otherwise skipped.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "platform/messages.h"

namespace {

// The longest texts the pages show in the other language and while the
// analyzers report, to look at the room the layout leaves them.
void ShowLongTexts(TMF& MF) {
  // Pairs of an object name and a long text. Labels are found by name, so a name that matches no
  // QLabel in the form is skipped without failing the test.
  const std::vector<std::pair<const char*, const char*>> texts = {
      {"LabelCtrlMd", "Режим:"}, {"LabelCh1Mode", "ПЕРЕГРУЗКА IDCH"}, {"LabelCtrlCycle", "Цикл:"},
      {"LabelCh1ClkNm", "16777214"}, {"LabelCh1StpNm", "48"}, {"LabelURng", "Напряжение @56В:"},
      {"LabelUObj", " 55.55 В"}, {"LabelIRng", "Ток @3000А:"}, {"LabelIObj", "-2999.9 А"},
      {"LabelCtrlT", "Температура:"}, {"LabelObjT", "-40.0 °C"}, {"LabelCtrlOj", "Объект:"},
      {"LabelObjState", "ОТКЛЮЧЕН"}, {"LabelRwPrd", "Файлы RAW:"}, {"LabelTmFrmt", "Фрмт времени:"},
      {"LabelDtSv", "Сохр. каждый"}, {"LabelCkFl", "Сводный файл по ЦЦ:"}, {"LabelLimtsIDMx", "IDCHмакс:"},
      {"LabelLimtsUMx", "Uмакс:"}, {"LabelLimtsTMx", "Tмакс:"}, {"LabelPrgCh1", "Программа:"},
      {"LabelClkStCh1", "циклов"},
      {"Label_Ch1RAWFName", "C: ...\\Очень_длинное_имя_файла_результатов_испытания_батареи_00000001.txt"},
      {"LabelMnTblTblR", "Мин. сопрот-е по таблице:"}, {"LabelMxTblI", "Максимальный ток к исполнению:"},
      {"LabelMnVlTblR", "9999.999 Ом"}, {"LabelMxVlTblI", "-1500.00 А"}, {"LabelMultVlTblR", "Множитель сопротивления:"},
      {"LabelLVlTblR", "Сопротивление:"}, {"LabelVlTblR", "123.456 Ом"}, {"LabelTmTblR", "86400.00 c"},
      {"LabelAnRsltTblR", "ОШИБКА"}, {"LabelFlTblR", "C: ...\\resistance_profile_2.csv"},
      {"LabelAlm28", "Потеря связи с ПК при работе от ПК:"}, {"LabelAlm11", "Обратная полярность на входах BNC:"},
      {"LabelOvUOUT", "СРАБОТАЛ"}, {"LabelFstStpEndFlg", "ОТКЛЮЧЕН"}, {"LabelWkPrm15", "Мощность на клеммах Объекта:"},
      {"LabelWkPrm19", "Заданный ток заряда-разряда:"}, {"LabelPINV", "-150000 Вт"}, {"LabelESR", "2000000 Ом"},
      {"LabelUOUTADC", "65535"}, {"LabelI0ADC", "-16384"}, {"LabelIPGUSt", "FFFFFF"}, {"LabelDiMd", "ТЕСТ ЗАВЕРШЕН"},
      {"LabelTrg03", "Реле подключения входов BNC:"}, {"LabelNoTOBJ", "DISCONNECTED"}, {"LabelRlUBNC", "ОТКЛЮЧЕНО"},
      {"LabelMem05", "Переполнение буфера:"}, {"LabelFLASHKpBftOvf", "ПРОИЗОШЛО"}, {"LabelEEKpCnt", "270336"},
      {"LabelEEKpCntPnt", "100.0"}, {"LabelMem07", "Ход загрузки данных:"}, {"LabelAdd02", "Период поступления данных, мс:"},
      {"Label_DTime", "1099511627775"}, {"LabelPntTmStp", "99999.9"}, {"Label_OPERTime", "123456.7"},
      {"Label_PrllDViewNm", "Прибор:"}, {"Label_Client_IP", "IP ПК:  192.168.100.200"}, {"LabelPASSWORD", "Пароль калибровки:"},
      {"LabelCkSclE", "E,Вт·ч"}, {"LabelCkSclQ", "Q,А·ч"}, {"LabelCkSclEsr", "ESR,Ом"}, {"LabelClrGrid", "Сетка:"},
      {"LabelCkGrid", "Сетка:"}, {"LabelCkField", "Фон:"}, {"LabelRwUntsE", "В·тч"}, {"LabelRAWClk", "Цикл:"},
      {"LabelRawViewClkNm", "12345"},
  };
  // findChild searches all of MF's descendants recursively and returns null when no QLabel has
  // that name, which the if turns into a silent skip.
  for (const auto& [name, text] : texts) {
    if (auto* label = MF.findChild<QLabel*>(QString::fromLatin1(name))) label->setText(QString::fromUtf8(text));
  }
  // Captions go through QAbstractButton, so one lookup covers push buttons, check boxes and radio
  // buttons alike.
  const std::vector<std::pair<const char*, const char*>> captions = {
      {"BConnect_IP01", "Подкл."}, {"BDisconnect_IP01", "Разъединить"}, {"CheckBAuto_IP01", "Авто"},
      {"B_PrgLoadCh1", "Загрузить..."}, {"B_PrgSaveCh1", "Сохранить..."}, {"CheckB_Ch1ResF", "Файл по ЦЦ"},
      {"CheckB_RSvLg", "Лгрфм."}, {"ButtonClAbort", "Завершить"}, {"ButtonClStart", "Начать"},
      {"CheckBoxSvMFPstn", "Запомнить положение на экране"}, {"ChckBFstStpEndDis", "Отключить"},
      {"RadioB_ClkRzPreview", "Показать файл результатов по циклам"}, {"RadioB_RAWRzPreview", "Показать файл результатов RAW"},
      {"ButtonFClsTblR", "Закрыть"}, {"ButtonFOpnTblR", "Открыть..."}, {"Button_ChrtClr", "Очистить"},
      {"ButtonRAWOpn", "Открыть..."}, {"CheckB_Clk0Hd", "Скрыть Ц0"}, {"RadioBAnBN", "Циклы"}, {"BClkRzOpn", "Открыть..."},
  };
  for (const auto& [name, text] : captions) {
    if (auto* b = MF.findChild<QAbstractButton*>(QString::fromLatin1(name))) b->setText(QString::fromUtf8(text));
  }
  // Step rows laid out as the step editor does it, with long texts.
  auto showRow = [](StepRowWidgets& r) {
    // Shows and enables every parameter edit, unit combo, label and ESR control of the row,
    // whatever state the form left them in, so the picture holds the widest row possible.
    for (QWidget* w : std::initializer_list<QWidget*>{r.EditPrm1Stp, r.ComboBPrm1Stp, r.Label1Stp, r.EditPrm2Stp,
                                                     r.ComboBPrm2Stp, r.Label2Stp, r.EditPrm3Stp, r.ComboBPrm3Stp,
                                                     r.Label3Stp, r.CheckBdUStp, r.LabelESRStp, r.ComboBESRStp,
                                                     r.ComboBESRMdStp}) {
      w->show();
      w->setEnabled(true);
    }
    // Item 7 of the mode combo gets a long name and becomes current, so the row shows that name
    // rather than its default mode.
    r.ComboBMdStp->setEnabled(true);
    r.ComboBMdStp->setItemText(7, QString::fromUtf8("Доразряд CV"));
    r.ComboBMdStp->setCurrentIndex(7);
    // Only the first unit item of each parameter combo is replaced; the other items keep their
    // texts.
    for (QComboBox* unit : {r.ComboBPrm1Stp, r.ComboBPrm2Stp, r.ComboBPrm3Stp}) {
      unit->setItemText(0, QString::fromUtf8("мкВ/с"));
    }
    // A negative decimal in the first edit takes the most characters a value is expected to use.
    r.EditPrm1Stp->setText(QStringLiteral("-12.5"));
    r.Label1Stp->setText(QString::fromUtf8("между"));
    r.Label2Stp->setText(QString::fromUtf8("или"));
    r.Label3Stp->setText(QString::fromUtf8("или"));
    r.ComboBESRStp->setItemText(3, QString::fromUtf8("Не измер."));
    r.ComboBESRMdStp->setItemText(0, QString::fromUtf8("10мин"));
  };
  // Row 1 hides its mode combo and shows LabelOnStp instead, so the picture shows a second form of
  // the row.
  showRow(MF.StepRows[0]);
  showRow(MF.StepRows[1]);
  MF.StepRows[1].ComboBMdStp->hide();
  MF.StepRows[1].LabelOnStp->setText(QString::fromUtf8("на"));
  MF.StepRows[1].LabelOnStp->show();
  // Row 3 hides the dU check, the ESR label and the ESR combo, and shows the current-range label
  // and combo in their place.
  showRow(MF.StepRows[3]);
  for (QWidget* w : std::initializer_list<QWidget*>{MF.StepRows[3].CheckBdUStp, MF.StepRows[3].LabelESRStp,
                                                   MF.StepRows[3].ComboBESRStp}) {
    w->hide();
  }
  MF.StepRows[3].LabelIRngStp->show();
  MF.StepRows[3].ComboBIRngStp->show();
  // StepRows must hold at least 45 rows for this index.
  showRow(MF.StepRows[44]);
  for (QLabel* point : MF.CalibrationPointLabels) point->show();
  // A measure screen of the calibration with its longest texts.
  const std::vector<std::pair<QLabel*, const char*>> calibration = {
      {MF.LabelTrueAV, "Подключите образцовый вольтметр."}, {MF.LabelTrueAVRng, "Измеряемое значение напряжения: 0.25В"},
      {MF.LabelExtPSPrm, "Уставки БП: 0.25В, 1А."}, {MF.LabelClStVl, "150.00"}, {MF.LabelClStVlUnts, "А"},
      {MF.LabelClVl, "-149.95"}, {MF.LabelClRsltUnts, "А"}, {MF.LabelClRsltTrue, "Образцовый амперметр:"},
      {MF.LabelClRsltTrueUnts, "А"},
  };
  // These labels are form members rather than lookups by name, so each pointer must be non-null
  // before setText is called.
  for (const auto& [label, text] : calibration) {
    label->setText(QString::fromUtf8(text));
    label->show();
  }
  // The remaining calibration widgets are only shown and keep their own texts.
  for (QWidget* w : std::initializer_list<QWidget*>{MF.LabelExtPS, MF.PanelClI, MF.ButtonClEn, MF.LabelClSt, MF.LabelClRslt,
                                                    MF.EditClVlTrue, MF.ButtonClAcpt, MF.LabelVlSt, MF.ButtonClNext}) {
    w->show();
  }
  // Called after every text above is set, so FitLabels works on the final texts.
  MF.FitLabels();
}

}  // namespace

// Builds the main form with a MessageRecorder for its messages and can fill in the long texts. For
// each of the two sizes it makes every page active in turn and saves a PNG of the whole window.
TEST(MainFormPictures, EveryPageAtBothSizes) {
  const QByteArray dir = qgetenv("STATION_SCREENSHOT_DIR");
  // GTEST_SKIP ends the test body here, so nothing below runs without the directory.
  if (dir.isEmpty()) GTEST_SKIP() << "STATION_SCREENSHOT_DIR not set";
  // Keeps QApplication from quitting if a window of the form closes while the test still runs.
  QApplication::setQuitOnLastWindowClosed(false);
  platform::MessageRecorder messages;
  TMF MF(TMF::Options{&messages});
  // Any non-empty value turns the long texts on; the value itself is not read.
  const bool longTexts = !qgetenv("STATION_SCREENSHOT_LONG_TEXTS").isEmpty();
  if (longTexts) ShowLongTexts(MF);
  // 891 × 621 is the minimum window size that the layout and restore tests also use.
  const struct {
    int width, height;
  } sizes[] = {{891, 621}, {1400, 900}};
  for (const auto& size : sizes) {
    // The size is set before the page loop, so every page of one size is drawn at the same width
    // and height.
    MF.SetFormWidth(size.width);
    MF.SetFormHeight(size.height);
    for (int page = 0; page < MF.PageControl->count(); ++page) {
      // The page is changed without its signal, then PageControlChange is called directly so the
      // form's page-change handling still runs for the new page.
      SetActivePageSilently(MF.PageControl, page);
      MF.PageControlChange();
      // Lets pending layout and paint events run before the grab; otherwise the picture could show
      // the previous page's layout.
      QApplication::processEvents();
      // For a directory "/tmp/s", size 891 × 621 and page 2 named "Tab3", the name is
      // "/tmp/s/891x621-2-Tab3.png". With long texts it becomes "/tmp/s/891x621-2-Tab3-long.png".
      // An empty QString fills %6 when long texts are off.
      const QString name = QStringLiteral("%1/%2x%3-%4-%5%6.png")
                               .arg(QString::fromLocal8Bit(dir))
                               .arg(size.width)
                               .arg(size.height)
                               .arg(page)
                               .arg(MF.PageControl->widget(page)->objectName())
                               .arg(longTexts ? QStringLiteral("-long") : QString());
      // grab renders the window into a QPixmap, and save picks the format from the .png suffix. A
      // false result, for example from a missing directory, fails the test and prints the path.
      EXPECT_TRUE(MF.grab().save(name)) << name.toStdString();
    }
  }
}
