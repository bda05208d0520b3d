// The main window's tests show it at its designed size, with the settings
// panel beside it, and fitted on its screen: a screen the size of a common
// desktop's holds it whole.
#include "support/TestSupport.h"

QSize testsupport::testScreenSize() { return {1920, 1080}; }
