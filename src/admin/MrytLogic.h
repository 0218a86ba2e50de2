#pragma once

#include "platform/Clock.h"

#include <QDate>
#include <QString>

// The tip of the day (jxc_mryt): "1" in mr_state marks the tip shown last, mr_rq the day it
// was shown.

struct Tip {
    qint64 id = 0; // 0: no tip (an empty table)
    QString text;
};

// The tip to show on opening the window, marked as shown today.
Tip tipOfTheDay(const QDate& today = Clock::today());
// The tip after (before) the current one, wrapping round at the end; marked as shown today.
Tip nextTip(qint64 currentId, const QDate& today = Clock::today());
Tip previousTip(qint64 currentId, const QDate& today = Clock::today());

// "启动时显示": stores cs_mryt where the choice differs from what is stored, or from the choice
// still kept for another program's lock.
void storeShowTips(bool show);
