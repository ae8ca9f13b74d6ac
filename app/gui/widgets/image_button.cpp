/*
 * A QAbstractButton that paints a picture scaled to fit its rectangle, with a hover and pressed
 * highlight and a focus frame. setClickable turns it into a plain image that ignores the mouse and
 * keys. pictureOnScreen builds and caches the device-pixel image that paintEvent draws, switching
 * to a larger PNG, read at most once, when the picture is too small for the screen. The first
 * button constructed installs an accessibility factory for the class. The interface reports a
 * button or image role, the pressed state and a press action, while the tooltip sets the
 * accessible name and description.
 */
#include "app/gui/widgets/image_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace zorvane::ui {

namespace {

// What a screen reader is told of an image button: a button that can be pressed, or, for a
// plain picture, an image.
class ImageButtonAccessible : public QAccessibleWidget {
public:
    explicit ImageButtonAccessible(ImageButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::Role role() const override {
        return button()->clickable() ? QAccessible::Button : QAccessible::Graphic;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The pressed state mirrors the button's down state.
        state.pressed = button()->isDown();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // Only a clickable button offers the press action, listed first; a plain image keeps only
        // the base actions.
        if (button()->clickable())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        // The press action clicks only a clickable, enabled button. Every other request goes to
        // the base class.
        if (name == pressAction() && button()->clickable() && button()->isEnabled())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    ImageButton* button() const { return static_cast<ImageButton*>(widget()); }
};

QAccessibleInterface* accessibleImageButton(const QString& className, QObject* object) {
    // The class name is compared exactly, so a subclass reporting its own meta-object class name
    // gets no interface from this factory.
    if (className == QLatin1String(ImageButton::staticMetaObject.className()))
        return new ImageButtonAccessible(static_cast<ImageButton*>(object));
    return nullptr;
}

// Accepts both the main Return key and the keypad's Enter.
bool isReturn(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent) {
    // A static local initialises once, so the factory is installed exactly once, by the first
    // button built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleImageButton);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute the widget gets no HoverEnter or HoverLeave events, and the hover
    // highlight would never repaint.
    setAttribute(Qt::WA_Hover);
}

void ImageButton::setPicture(const QImage& picture, const QString& largerFile) {
    picture_ = picture;
    largerFile_ = largerFile;
    // Clears both caches, so the next paint rescales from the new picture and reads the new larger
    // file if it is needed.
    larger_.reset();
    scaled_ = {};
    update();
}

void ImageButton::setClickable(bool clickable) {
    clickable_ = clickable;
    // A plain image shows the arrow cursor and cannot take the focus.
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

QImage ImageButton::pictureOnScreen(qreal devicePixelRatio) const {
    if (picture_.isNull())
        return {};
    // Example: a 64×32 picture in a 40×40 button is 40×20 logical. At ratio 1.5 that is 60×30
    // device pixels, reduced from the picture itself. At ratio 2 it is 80×40, which needs the
    // larger file.
    const QSize logical = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    const QSize device(int(std::lround(logical.width() * devicePixelRatio)),
                       int(std::lround(logical.height() * devicePixelRatio)));
    // A button of zero width or height draws nothing.
    if (device.isEmpty())
        return {};
    // The cached image is reused only for the same device size and the same ratio.
    if (!scaled_.isNull() && scaled_.size() == device &&
        qFuzzyCompare(scaled_.devicePixelRatio(), devicePixelRatio))
        return scaled_;
    // Reduced from a source at least as large, an edge stays sharp; enlarged, it would blur.
    const bool needsLarger =
        picture_.width() < device.width() || picture_.height() < device.height();
    if (needsLarger && !larger_ && !largerFile_.isEmpty())
        larger_ = QImage(largerFile_, "PNG");
    const QImage& source = needsLarger && larger_ && !larger_->isNull() ? *larger_ : picture_;
    // IgnoreAspectRatio is used because `device` already has the picture's proportions, apart from
    // rounding.
    scaled_ = source.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The ratio makes deviceIndependentSize return the logical size that paintEvent centres.
    scaled_.setDevicePixelRatio(devicePixelRatio);
    return scaled_;
}

bool ImageButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTipChange:
        // Given a tooltip of "Open\nCtrl+O", the accessible name is "Open".
        setAccessibleName(toolTip().section(QLatin1Char('\n'), 0, 0).trimmed());
        setAccessibleDescription(toolTip());
        break;
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        // Repaints so the hover highlight appears or goes.
        update();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool down = clickable_ && isDown();
    if (clickable_ && isEnabled() && (underMouse() || down)) {
        p.setPen(Qt::NoPen);
        // The white wash is stronger while pressed (alpha 150) than while hovered (90).
        p.setBrush(QColor(255, 255, 255, down ? 150 : 90));
        p.drawRoundedRect(rect(), 4, 4);
    }
    const QImage image = pictureOnScreen(devicePixelRatioF());
    if (!image.isNull()) {
        const QSizeF size = image.deviceIndependentSize();
        // The picture is centred, and it shifts down and right by one pixel while pressed.
        const QPointF at((width() - size.width()) / 2, (height() - size.height()) / 2);
        // A button that cannot be pressed now shows its picture faded.
        if (!isEnabled())
            p.setOpacity(0.35);
        p.drawImage(at + (down ? QPointF(1, 1) : QPointF()), image);
        // Restores full opacity so the focus frame is never faded.
        p.setOpacity(1);
    }
    if (hasFocus()) {
        // The focus frame: a line in the highlight colour just inside the button's edge.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        // Inset by one pixel so the 2-pixel pen stays inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
    // Return and Enter press the button as Space does; the window has no default button to
    // leave them to.
    if (clickable_ && isReturn(event) && !event->isAutoRepeat()) {
        event->accept();
        // click() shows the press briefly and emits the clicked signals.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ImageButton::keyReleaseEvent(QKeyEvent* event) {
    // The release of Return or Enter is swallowed to match the swallowed press, so the base class
    // never acts on it.
    if (clickable_ && isReturn(event)) {
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

bool ImageButton::hitButton(const QPoint& pos) const {
    // A plain image is never hit, so mouse presses never press it.
    return clickable_ && rect().contains(pos);
}

} // namespace zorvane::ui
