#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QString>

#include <optional>

namespace zorvane::ui {

// A picture that acts as a button: it shows its image scaled into its rectangle, takes the
// focus by Tab or a click, and is pressed by the mouse, Space, Return or Enter. Its tooltip
// names it for screen readers: the first line is its accessible name, the whole tooltip its
// description.
class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent = nullptr);
    // `largerFile`, when given, holds the same picture (PNG) drawn at a higher resolution: the
    // button reads it the first time it covers more device pixels than `picture` has (a scaled
    // screen), and draws from it then.
    void setPicture(const QImage& picture, const QString& largerFile = {});
    const QImage& picture() const { return picture_; }
    // A plain image shows its picture, takes no focus, does not react to the mouse or the keys
    // and is an image, not a button, to screen readers.
    void setClickable(bool clickable);
    bool clickable() const { return clickable_; }

    // The image drawn on a screen of this pixel ratio: the source that covers the button's
    // device pixels, reduced to exactly them.
    QImage pictureOnScreen(qreal devicePixelRatio) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QImage picture_;
    QString largerFile_;
    mutable std::optional<QImage> larger_; // once read
    mutable QImage scaled_; // the last pictureOnScreen, reused while size and ratio stay
    bool clickable_ = true;
};

} // namespace zorvane::ui
