#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace zorvane::ui {

// A picture that acts as a button: it shows its image scaled into its rectangle and emits
// clicked() when the left button is released over it.
class ImageButton : public QWidget {
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent = nullptr);
    // `largerFile`, when given, holds the same picture (PNG) drawn at a higher resolution: the
    // button reads it the first time it covers more device pixels than `picture` has (a scaled
    // screen), and draws from it then.
    void setPicture(const QImage& picture, const QString& largerFile = {});
    const QImage& picture() const { return picture_; }
    // A plain image shows its picture and does not react to the mouse.
    void setClickable(bool clickable);
    bool clickable() const { return clickable_; }

    // The image drawn on a screen of this pixel ratio: the source that covers the button's
    // device pixels, reduced to exactly them.
    QImage pictureOnScreen(qreal devicePixelRatio) const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage picture_;
    QString largerFile_;
    mutable std::optional<QImage> larger_; // once read
    mutable QImage scaled_; // the last pictureOnScreen, reused while size and ratio stay
    bool clickable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
};

} // namespace zorvane::ui
