#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// TF_Spxxgl_Pic2 "图片查看": shows the picture of a goods item.
class TF_Spxxgl_Pic2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pic2(QWidget* parent = nullptr);

    // The goods whose picture is shown. Call before exec(); a goods item without a picture
    // gives the notice "图片不存在！" when shown.
    void setGoods(const QString& goodsSn) { m_goodsSn = goodsSn; }

    QLabel* Image_Pic;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_goodsSn;
};
