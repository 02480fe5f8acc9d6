// Every system helper of the utility library in one include.
#pragma once

#include "util/xnCalendar.h"
#include "util/xnLog.h"
#include "util/xnNumberText.h"
#include "util/xnRandomList.h"
#include "util/xnString.h"
#include "util/xnSystem.h"
#include "util/xnTextCheck.h"
#include "util/xnTime.h"
#include "util/xnWideText.h"

#pragma GCC visibility push(default)

#pragma GCC visibility pop
