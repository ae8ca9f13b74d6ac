#pragma once

#include "app/core/device/device_usage.h"

#include <QWidget>

namespace zorvane {

// A compact bar under the complex list: how much of the device the list would fill, in bytes
// and complexes, with its text drawn over it. It turns to a warning colour near the limit and
// to an error colour past it.
class DeviceGauge : public QWidget {
    Q_OBJECT
public:
    enum class Level { Normal, Near, Over };
    // From this share of the device on, the gauge warns.
    static constexpr double kNearShare = 0.9;

    explicit DeviceGauge(QWidget* parent = nullptr);

    // `text` is drawn over the bar, `details` is the tooltip.
    void setUsage(const DeviceUsage& usage, const QString& text, const QString& details);
    const DeviceUsage& usage() const { return usage_; }
    Level level() const;
    QString text() const { return text_; }
    // The type the text is drawn in, a little smaller than the window's.
    QFont textFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DeviceUsage usage_;
    QString text_;
};

} // namespace zorvane
