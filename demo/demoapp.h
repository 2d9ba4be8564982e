// The demo's application object: its start-up registers the calendar class
// and shows the main dialog with the 3-D look.
#pragma once

#include "platform/afx/afx.h"

class CDemoDlg;

class CDemoApp : public CWinApp {
 public:
  CDemoApp();

  BOOL InitInstance() override;
};

// The one application object.
extern CDemoApp theApp;
