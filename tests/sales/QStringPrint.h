#pragma once

// Texts in the failures of the sales tests as they read.
#include "support/AccountSetFixture.h"
