#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QLabel;
class QPushButton;

// TF_Price "商品售价选择": the six sales prices of one goods item; the one chosen (by its
// button or a double click) is handed back as the result.
class TF_Price : public QDialog {
    Q_OBJECT
public:
    explicit TF_Price(QWidget* parent = nullptr);

    // The goods of the line dialog that opens the picker. Call before exec().
    void setGoods(const QString& goodsSn, const QString& goodsName);
    // After acceptance: the price chosen, as stored (unrounded).
    std::optional<double> chosenPrice() const { return m_chosen; }

    // 0 预设售价, 1 … 5 the level prices.
    void choose(int level);

    QLabel* gsn;
    QLabel* gname;
    QLineEdit* tspsj[6];
    QPushButton* btnSpsj[6];
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_goodsSn;
    double m_prices[6] = {0, 0, 0, 0, 0, 0};
    std::optional<double> m_chosen;
};
