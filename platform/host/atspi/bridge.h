// The accessibility bridge of the display hosts: the program's accessible
// tree (platform/a11y/) on the desktop's accessibility bus, spoken in the
// AT-SPI2 D-Bus protocol over libdbus, which is loaded only when the bridge
// starts. The host polls its one descriptor beside the display's and pumps
// it; every question and event is answered on the program's one thread,
// between messages, never inside a window procedure.
#pragma once

#include <memory>
#include <string>

namespace platform::atspi {

class Bridge {
 public:
  // Starts when KV_ACCESSIBILITY asks for it ("1") or, unset, when the
  // session has an accessibility bus; null otherwise. A run without a
  // session bus (and without AT_SPI_BUS_ADDRESS) reads two variables and
  // loads nothing. *note gets a line for the user when asked for but not possible.
  static std::unique_ptr<Bridge> StartIfWanted(std::string* note);
  virtual ~Bridge() = default;

  // The descriptor to poll (-1 once the bus has gone) and whether to poll
  // it for writing too.
  virtual int Fd() const = 0;
  virtual bool WantsWrite() const = 0;
  // Reads and answers what came, does the actions asked for, tells the
  // events that waited, writes. True when an action ran: the program has work.
  virtual bool Pump() = 0;
  // How the program's screen lies on the display: each pixel `scale`
  // display pixels, the screen's corner at (x, y).
  virtual void SetPlacement(int scale, int x, int y) = 0;
};

}  // namespace platform::atspi
