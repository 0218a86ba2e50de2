#pragma once

#include <QDialog>
#include <QImage>

class QCamera;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QVideoSink;

// TF_Spxxgl_Pic "采集照片": takes a photo of a goods item with the camera. A machine without
// a camera keeps 拍照 disabled and says so.
class TF_Spxxgl_Pic : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pic(QWidget* parent = nullptr);
    ~TF_Spxxgl_Pic() override;

    // The photo is stored as the goods number's picture, or as the pending photo of goods
    // that have no number yet. Call before exec().
    void setTarget(const QString& goodsSn, bool pending);
    // The picture shown or saved (empty when none).
    QString picturePathResult() const { return m_result; }
    // A photo was taken and stored in this showing.
    bool photoSaved() const { return m_saved; }
    bool cameraPresent() const;

    void btnGetClick();
    void btnSaveClick();

    QLabel* Image_Pic;
    QLabel* lCamera;
    QPushButton* btnGet;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormActivate();
    void startCamera();
    void stopCamera();
    QString targetPath() const;

    QString m_goodsSn;
    bool m_pending = false;
    QString m_result;
    bool m_saved = false;
    QImage m_frame;
    QImage m_captured;
    QCamera* m_camera = nullptr;
    QMediaCaptureSession* m_session = nullptr;
    QVideoSink* m_sink = nullptr;
};
