#pragma once

#include <QImage>
#include <QWidget>

namespace zorvane::ui {

// A picture that acts as a button: it shows its image scaled into its rectangle and emits
// clicked() when the left button is released over it.
class ImageButton : public QWidget {
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    // A plain image shows its picture and does not react to the mouse.
    void setClickable(bool clickable);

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
    bool clickable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
};

} // namespace zorvane::ui
