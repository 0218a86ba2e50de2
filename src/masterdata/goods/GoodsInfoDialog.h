#pragma once

#include <QDialog>

class QLabel;

// A dialog about one goods item that shows the item's record in eight labels (number, name,
// model, unit, maker, colour, stock, note) beside the fields of its own. The dialog lays the
// labels out with their captions.
class GoodsInfoDialog : public QDialog {
    Q_OBJECT
public:
    QLabel* gsn;
    QLabel* gname;
    QLabel* ggname;
    QLabel* dwname;
    QLabel* gsccs;
    QLabel* colorname;
    QLabel* gkc;
    QLabel* gbz;

protected:
    explicit GoodsInfoDialog(QWidget* parent);

    // Shows the goods item with this number; empty labels for a number no item has.
    void showGoods(const QString& goodsSn);
};
