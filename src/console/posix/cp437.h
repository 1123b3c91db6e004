// The code page 437 table is shared by every platform; it lives in console/.
#pragma once

#include "console/cp437.h"
