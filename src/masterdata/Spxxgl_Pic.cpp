/*
 * Captures a goods photo from the default camera and saves it as a JPEG. It goes to the item's
 * picture path, or to the pending-photo path when setTarget was given pending. Each showing clears
 * the preview, shows any existing file at the target and starts a camera whose frames refresh
 * m_frame and the preview. btnGetClick freezes the latest frame into m_captured, and btnSaveClick
 * writes it. done and the destructor both tear the camera down.
 */
#include "masterdata/Spxxgl_Pic.h"

#include "masterdata/GoodsDialogSupport.h"
#include "masterdata/GoodsPictures.h"
#include "platform/Prompt.h"

#include <QCamera>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// Scales to the label's current size, keeping the aspect ratio; a null image empties the label
// instead of setting a blank pixmap.
void showImage(QLabel& label, const QImage& image) {
    if (image.isNull()) {
        label.clear();
        return;
    }
    label.setPixmap(QPixmap::fromImage(
        image.scaled(label.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace

TF_Spxxgl_Pic::TF_Spxxgl_Pic(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl_Pic"));
    setWindowTitle(QStringLiteral("采集照片"));
    Image_Pic = newLabel({}, this, QStringLiteral("Image_Pic"));
    Image_Pic->setFixedSize(400, 300);
    Image_Pic->setAlignment(Qt::AlignCenter);
    Image_Pic->setFrameShape(QFrame::Box);
    lCamera = newLabel({}, this, QStringLiteral("lCamera"));
    lCamera->setStyleSheet(QStringLiteral("color: red"));
    btnGet = new QPushButton(QStringLiteral("拍照"), this);
    btnGet->setObjectName(QStringLiteral("btnGet"));
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lCamera, 1);
    buttons->addWidget(btnGet);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image_Pic);
    layout->addLayout(buttons);
    connect(btnGet, &QPushButton::clicked, this, &TF_Spxxgl_Pic::btnGetClick);
    connect(btnSave, &QPushButton::clicked, this, &TF_Spxxgl_Pic::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    setupDialogKeys(*this, nullptr);
}

TF_Spxxgl_Pic::~TF_Spxxgl_Pic() {
    stopCamera();
}

void TF_Spxxgl_Pic::setTarget(const QString& goodsSn, bool pending) {
    m_goodsSn = goodsSn;
    m_pending = pending;
}

QString TF_Spxxgl_Pic::targetPath() const {
    return m_pending ? pendingPhotoPath() : picturePath(m_goodsSn);
}

bool TF_Spxxgl_Pic::cameraPresent() const {
    return !QMediaDevices::videoInputs().isEmpty();
}

void TF_Spxxgl_Pic::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Spxxgl_Pic::FormActivate() {
    Image_Pic->clear();
    m_captured = QImage();
    m_frame = QImage();
    // m_result names the file the dialog stands for: the existing file here, or the newly written
    // one after a save; it stays empty when neither exists.
    m_result.clear();
    if (QFileInfo::exists(targetPath())) {
        m_result = targetPath();
        showImage(*Image_Pic, QImage(m_result));
    }
    // The snapshot button stays disabled unless a video input is found and the camera has been
    // started.
    btnGet->setEnabled(false);
    if (!cameraPresent()) {
        lCamera->setText(QStringLiteral("未检测到摄像头，不能拍照！"));
        return;
    }
    lCamera->clear();
    startCamera();
    btnGet->setEnabled(true);
}

void TF_Spxxgl_Pic::startCamera() {
    // Any earlier camera, session and sink are destroyed first, so showing the dialog again never
    // leaves two feeds writing into the preview.
    stopCamera();
    m_camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
    m_session = new QMediaCaptureSession(this);
    m_sink = new QVideoSink(this);
    m_session->setCamera(m_camera);
    m_session->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        m_frame = frame.toImage();
        // Once a shot is taken, new frames still refresh m_frame but no longer replace the frozen
        // picture.
        if (m_captured.isNull())
            showImage(*Image_Pic, m_frame);
    });
    m_camera->start();
}

void TF_Spxxgl_Pic::stopCamera() {
    // Deleting all three and nulling them makes the call harmless to repeat, which matters because
    // done() and the destructor both call it.
    if (m_camera)
        m_camera->stop();
    delete m_session;
    delete m_camera;
    delete m_sink;
    m_session = nullptr;
    m_camera = nullptr;
    m_sink = nullptr;
}

void TF_Spxxgl_Pic::btnGetClick() {
    if (m_frame.isNull()) {
        appPrompt().inform(QStringLiteral("不能拍照，请检查摄像头！"));
        return;
    }
    m_captured = m_frame;
    showImage(*Image_Pic, m_captured);
}

void TF_Spxxgl_Pic::btnSaveClick() {
    // With no shot taken the dialog still accepts, leaving m_result as the existing file or empty;
    // a failed write keeps the dialog open.
    if (!m_captured.isNull()) {
        if (!writeJpeg(m_captured, targetPath())) {
            appPrompt().inform(QStringLiteral("照片保存失败！"));
            return;
        }
        m_result = targetPath();
    }
    accept();
}

void TF_Spxxgl_Pic::done(int result) {
    stopCamera();
    QDialog::done(result);
}
