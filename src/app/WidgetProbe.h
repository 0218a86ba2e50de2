#pragma once

class QObject;

// What the program shows, for a script that drives it on a screen (bench/program-memory):
// with the environment variable JXC_PROBE naming a file, Ctrl+Shift+F12 (taken by the probe, no
// window sees it) writes into that file, replacing it whole, one line a thing,
// fields separated by tabs:
//   building <1 while the month-end balances build or wait to start, else 0>
//   window <objectName> <class> <title>            every top-level window shown
//   active <objectName> <class> <title>            the window that takes the keys
//   focus <objectName> <class>                      the widget that has the focus
//   widget <objectName> <class> <x> <y> <w> <h> <text>
//                                                   every widget shown in the active window
//                                                   (screen coordinates; the text a field,
//                                                   button or label shows, a list's rows=N)
//   action <text>                                   the entries of the active menu
//   held <ms>                                       the window thread's longest hold since
//                                                   the previous answer: a thread of the
//                                                   probe posts an event to it every 2 ms, and
//                                                   the longest wait of one until handled
//                                                   (those waiting as the key comes
//                                                   included; the probe's own writing of the
//                                                   previous answer left out)
//   drawn <first ms> <last ms>                      since the operator's last key or click
//                                                   (the probe's own key left out), the first
//                                                   and the last paint of a list or its footer
//                                                   while the list showed rows with its count
//                                                   and footer in; "- -" when none yet
// An objectName that is empty reads "-"; in texts every run of spaces, tabs and line breaks
// reads as one space.
// Beside it, in the file named JXC_PROBE with ".timeline" appended, it notes as they happen (also
// while long work holds the operator's keys back), one line each, the time first (milliseconds
// since 1970, the system clock):
//   <ms> bar <objectName> <value> <maximum>        a progress bar painted showing another value
//                                                   than it last showed
//   <ms> shown <objectName> <class> <title>        a window shown
//   <ms> answered <held ms>                         an answer written (before the file is
//                                                   replaced), the hold it told
// Answers the probe (an event filter of the application, which deleting removes); without the
// variable nothing is installed and it answers nullptr.
QObject* installWidgetProbe();
