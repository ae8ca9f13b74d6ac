/*
 * Draws a picture scaled into the widget and turns a left press followed by a release inside it
 * into clicked(). While clickable, hovering and pressing add a translucent highlight, and a press
 * also shifts the picture by one pixel.
 */
#include "app/ui/image_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace zorvane::ui {

ImageButton::ImageButton(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void ImageButton::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void ImageButton::setClickable(bool clickable) {
    clickable_ = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The highlight is stronger while pressed (alpha 150) than on hover (90), and it is drawn only
    // when clickable.
    if (clickable_ && (hovered_ || pressed_)) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, pressed_ ? 150 : 90));
        p.drawRoundedRect(rect(), 4, 4);
    }
    if (!picture_.isNull()) {
        // The picture keeps its aspect and is centred: a 64 by 32 picture in a 41 by 41 button is
        // drawn at 41 by 20, at (0, 10).
        const QSize size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                           size);
        p.drawImage(target.translated(pressed_ ? QPoint(1, 1) : QPoint()), picture_);
    }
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
    // A release outside the widget still clears the press but emits nothing, so dragging off
    // cancels the click.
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
