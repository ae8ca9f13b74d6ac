/*
 * Paints the device usage gauge: setUsage stores the usage and its texts and schedules a repaint,
 * and paintEvent fills the frame in proportion to the usage share, in a colour chosen by level(),
 * then draws the text centred over it.
 */
#include "app/gui/device/device_gauge.h"

#include <QPainter>

#include <algorithm>

namespace zorvane {

DeviceGauge::DeviceGauge(QWidget* parent) : QWidget(parent) {}

// Over comes first, whatever the share; a fitting share of 0.95 gives Near, 0.5 Normal.
DeviceGauge::Level DeviceGauge::level() const {
    if (!usage_.fits())
        return Level::Over;
    return usage_.share() >= kNearShare ? Level::Near : Level::Normal;
}

void DeviceGauge::setUsage(const DeviceUsage& usage, const QString& text, const QString& details) {
    usage_ = usage;
    text_ = text;
    setToolTip(details);
    // What a screen reader says of the gauge: it has no caption, its details tell it all.
    setAccessibleName(details);
    update();
}

void DeviceGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Inset by half a pixel so the one-pixel outline falls on whole pixels inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(rect(), palette().base());
    const QColor fill = level() == Level::Over   ? QColor(0xE0, 0x4F, 0x4F)
                        : level() == Level::Near ? QColor(0xF0, 0xA8, 0x30)
                                                 : QColor(0x7F, 0xB8, 0xE6);
    // Clamped so a list past the device's size fills the bar to its edge and no further.
    const double share = std::clamp(usage_.share(), 0.0, 1.0);
    painter.fillRect(QRectF(frame.left(), frame.top(), frame.width() * share, frame.height()),
                     fill);
    painter.setPen(palette().mid().color());
    painter.drawRect(frame);
    painter.setFont(textFont());
    painter.setPen(palette().text().color());
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

QFont DeviceGauge::textFont() const {
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    return small;
}

} // namespace zorvane
