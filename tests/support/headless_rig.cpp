#include "tests/support/headless_rig.h"
