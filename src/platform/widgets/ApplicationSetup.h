#pragma once

class QApplication;

// What the program sets on its application object before any window opens: the Fusion
// style, the Chinese locale with Qt's own texts in Chinese, the Chinese font, and the
// placement that keeps every window inside the screen, and the message boxes as the default
// prompt. The tests set up theirs the same way.
void setUpApplication(QApplication& app);
