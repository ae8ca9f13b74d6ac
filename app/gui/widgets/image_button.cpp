#include "app/gui/widgets/image_button.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace zorvane::ui {

ImageButton::ImageButton(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void ImageButton::setPicture(const QImage& picture, const QString& largerFile) {
    picture_ = picture;
    largerFile_ = largerFile;
    larger_.reset();
    scaled_ = {};
    update();
}

void ImageButton::setClickable(bool clickable) {
    clickable_ = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QImage ImageButton::pictureOnScreen(qreal devicePixelRatio) const {
    if (picture_.isNull())
        return {};
    const QSize logical = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    const QSize device(int(std::lround(logical.width() * devicePixelRatio)),
                       int(std::lround(logical.height() * devicePixelRatio)));
    if (device.isEmpty())
        return {};
    if (!scaled_.isNull() && scaled_.size() == device &&
        qFuzzyCompare(scaled_.devicePixelRatio(), devicePixelRatio))
        return scaled_;
    // Reduced from a source at least as large, an edge stays sharp; enlarged, it would blur.
    const bool needsLarger =
        picture_.width() < device.width() || picture_.height() < device.height();
    if (needsLarger && !larger_ && !largerFile_.isEmpty())
        larger_ = QImage(largerFile_, "PNG");
    const QImage& source = needsLarger && larger_ && !larger_->isNull() ? *larger_ : picture_;
    scaled_ = source.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled_.setDevicePixelRatio(devicePixelRatio);
    return scaled_;
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (clickable_ && (hovered_ || pressed_)) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, pressed_ ? 150 : 90));
        p.drawRoundedRect(rect(), 4, 4);
    }
    const QImage image = pictureOnScreen(devicePixelRatioF());
    if (image.isNull())
        return;
    const QSizeF size = image.deviceIndependentSize();
    const QPointF at((width() - size.width()) / 2, (height() - size.height()) / 2);
    p.drawImage(at + (pressed_ ? QPointF(1, 1) : QPointF()), image);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    if (clickable_ && event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_ || event->button() != Qt::LeftButton)
        return;
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ImageButton::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void ImageButton::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

} // namespace zorvane::ui
