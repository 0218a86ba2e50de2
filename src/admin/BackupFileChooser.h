#pragma once

class QLineEdit;
class QWidget;

// The file chooser of the restore windows: opens in the folder of the file already chosen,
// else in the backup folder of the settings, else in the data folder where the program keeps
// its own copies; the chosen file goes into `edit`.
void chooseBackupFileInto(QWidget* window, QLineEdit* edit);
