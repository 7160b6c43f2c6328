#include "app/application.h"
#include "app/main_form.h"

// The entry: the application with its title, the main window MF (whose
// construction is the start-up and ends by showing it), and the message loop
// until the window closes. The program ends with 0 in every case.
int main(int argc, char** argv) {
  Application app(argc, argv);
  TMF MF;
  Application::exec();
  return 0;
}
