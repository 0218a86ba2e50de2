#pragma once

// The query periods and the date menu live in the engine; the document frame uses them there.
#include "engine/QueryPeriod.h"
