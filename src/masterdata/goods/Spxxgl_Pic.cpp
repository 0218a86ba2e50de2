/*
 * Runs the photo dialog: on each showing it clears the previous state, shows any picture already
 * stored at the target path, and starts the default camera when one is found. Frames from the
 * video sink keep a live preview until 拍照 freezes the latest frame, and 保存 writes that frozen
 * frame as JPEG to the target and accepts. The camera, capture session and sink are created
 * together in startCamera and removed together in stopCamera, which runs again on close and on
 * destruction. setTarget has to come before showing, because the target path is derived from its
 * goods number and pending flag.
 */
#include "masterdata/goods/Spxxgl_Pic.h"

#include "engine/widgets/CommandGuard.h"
#include "masterdata/goods/GoodsPictureImages.h"
#include "masterdata/shared/GoodsDialogSupport.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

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

TF_Spxxgl_Pic::TF_Spxxgl_Pic(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl_Pic"));
    setWindowTitle(QStringLiteral("采集照片"));
    Image_Pic = newPictureBox(this, QSize(400, 300));
    lCamera = newLabel({}, this, QStringLiteral("lCamera"));
    lCamera->setStyleSheet(QStringLiteral("color: red"));
    btnGet = namedButton(this, QStringLiteral("btnGet"), QStringLiteral("拍照"));
    btnSave = namedButton(this, QStringLiteral("btnSave"), QStringLiteral("保存"));
    btnExit = newExitButton(this, QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lCamera, 1);
    buttons->addWidget(btnGet);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image_Pic);
    layout->addLayout(buttons);
    // 拍照 and 保存 are connected through commandSlot; the exit button from newExitButton gets no
    // connection here.
    connect(btnGet, &QPushButton::clicked, this, commandSlot(this, &TF_Spxxgl_Pic::btnGetClick));
    connect(btnSave, &QPushButton::clicked, this, commandSlot(this, &TF_Spxxgl_Pic::btnSaveClick));
    setupDialogKeys(*this, nullptr);
}

// Stops the camera and deletes its objects itself instead of leaving them to the destruction of
// the dialog's children.
TF_Spxxgl_Pic::~TF_Spxxgl_Pic() {
    stopCamera();
}

void TF_Spxxgl_Pic::setTarget(const QString& goodsSn, bool pending) {
    m_goodsSn = goodsSn;
    m_pending = pending;
}

QString TF_Spxxgl_Pic::targetPath() const {
    // A pending target always goes to the one pending photo path, whatever m_goodsSn holds.
    return m_pending ? pendingPhotoPath() : picturePath(m_goodsSn);
}

bool TF_Spxxgl_Pic::cameraPresent() const {
    // Asked again on every activation, so a camera plugged in between two showings is found the
    // next time.
    return !QMediaDevices::videoInputs().isEmpty();
}

void TF_Spxxgl_Pic::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Spxxgl_Pic::FormActivate() {
    // Everything from the last showing is cleared first, so photoSaved and picturePathResult
    // describe only this showing.
    Image_Pic->clear();
    m_captured = QImage();
    m_frame = QImage();
    m_result.clear();
    m_saved = false;
    // A picture that already exists at the target is shown and becomes the result even when no new
    // photo is taken.
    if (QFileInfo::exists(targetPath())) {
        m_result = targetPath();
        showPicture(*Image_Pic, QImage(m_result));
    }
    // 拍照 stays disabled unless the camera is started below; without a camera the method returns
    // before enabling it.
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
    // Stopping first means a second activation does not leave an earlier camera running.
    stopCamera();
    m_camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
    m_session = new QMediaCaptureSession(this);
    m_sink = new QVideoSink(this);
    m_session->setCamera(m_camera);
    m_session->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this,
            commandSlot([this](const QVideoFrame& frame) {
                m_frame = frame.toImage();
                if (m_captured.isNull())
                    showPicture(*Image_Pic, m_frame);
            }));
    m_camera->start();
}

void TF_Spxxgl_Pic::stopCamera() {
    // Deleting null pointers does nothing, so this also runs when no camera was started; resetting
    // the pointers keeps a later call from deleting them twice.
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
    // m_frame stays null until the sink has delivered a first frame, for example right after the
    // camera starts.
    if (m_frame.isNull()) {
        appPrompt().inform(QStringLiteral("不能拍照，请检查摄像头！"));
        return;
    }
    // Later frames assign a new image to m_frame and leave this copy as it was.
    m_captured = m_frame;
    showPicture(*Image_Pic, m_captured);
}

void TF_Spxxgl_Pic::btnSaveClick() {
    // Without a taken photo 保存 only accepts, leaving photoSaved false and the result at the
    // picture found on activation; a failed write keeps the dialog open.
    if (!m_captured.isNull()) {
        if (!writeJpeg(m_captured, targetPath())) {
            appPrompt().inform(QStringLiteral("照片保存失败！"));
            return;
        }
        m_result = targetPath();
        m_saved = true;
    }
    accept();
}

void TF_Spxxgl_Pic::done(int result) {
    // accept and reject both end here, so the camera stops as soon as the dialog closes and not
    // only when it is destroyed.
    stopCamera();
    QDialog::done(result);
}
