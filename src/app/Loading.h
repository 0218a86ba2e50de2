#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QTimer;

// Fills the product globals (brand, titles, version, the maker's web address and telephone):
// the fixed texts, and the maker's contacts from the settings file product.ini that ships
// beside the program (keys makerWebAddress, makerTelephone).
void loadProductInfo();

// The splash shown while the program starts: three status texts, one per second, then it
// closes itself.
class TF_Loading : public QDialog {
    Q_OBJECT
public:
    explicit TF_Loading(QWidget* parent = nullptr);

    // Called once when the splash is first shown.
    void FormActivate();
    // One step per tick; the third closes the splash.
    void Timer1Timer();
    // Work done while the splash stays on the screen, once, at its first tick (the program
    // makes its main window then, so that the login follows the splash at once).
    void setWorkWhileShown(std::function<void()> work) { m_work = std::move(work); }

    QString statusText() const;
    int step() const { return loadingStep; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* lMsg;
    QTimer* Timer1;
    int loadingStep = 0;
    bool m_activated = false;
    std::function<void()> m_work;
};
