// The window layer's tests show their windows on a laptop's screen of 1366 x
// 768, where a report must show a long path whole.
#include "support/TestSupport.h"

QSize testsupport::testScreenSize() { return {1366, 768}; }
