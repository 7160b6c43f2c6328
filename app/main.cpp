#include <QApplication>

#include "app/main_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
  TMF MF;
  MF.show();
  return QApplication::exec();
}
