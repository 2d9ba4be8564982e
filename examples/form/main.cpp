// The form example: in a real window when there is a display, else on the
// headless screen through its tour.
#include "examples/form/form_dialog.h"
#include "platform/afx/main_dialog.h"
#include "platform/afx/program.h"
#include "platform/host/sdl/sdl_host.h"

namespace {

// What a user does with the form, headless.
constexpr const char* kTour = R"(# The form's tour.
screenshot form-start.png window
# A birthday before 1970, typed with a two-digit year (the window is 1950-2049).
click #112
type 6/15/1950
key tab tab
text #112
# Cleared again: the birthday is optional.
click #112
key home shift+end delete tab tab
text #112
# An appointment in the past is refused; the text stays and the form says why.
click #113
key home shift+end
type 1/1/20
type +
text #113
# Leaving the field brings back the last date it took.
key tab tab
# The contract's end: a year past 2037, then a day on with the spin button
# (beside the edit, its upper half on, its lower half back).
click #114
key home shift+end
type 12/31/2040
key tab tab
click #114 112 4
text #114
click #114 112 -4
text #114
click #114
key home shift+end
type 2/30/2040
type +
screenshot form-refused.png window
key tab tab
text #114
# The appointment's drop-down calendar: today framed, the focus shown, the
# user's names and first weekday, the week numbers; then its month menu.
click #113
key f4
screenshot form-calendar.png
key f4
screenshot form-month-menu.png
key escape escape
close
)";

class CFormApp : public CWinApp {
 public:
  CFormApp() : CWinApp("Form Example") {}
  BOOL InitInstance() override {
    form::CFormDlg::RegisterResources();
    auto* dialog = new form::CFormDlg;
    dialog->Create();
    return platform::afx::ShowMainDialog(*this, dialog,
                                         "form_example: the form could not be created");
  }
};

CFormApp theApp;

}  // namespace

int main() {
  platform::afx::Program program;
  program.name = "form_example";
  program.display = &platform::sdl::CreateHost;
  program.tour = kTour;
  return platform::afx::RunProgram(program);
}
