/*
 * Places each control at its designed rectangle, moved and stretched by its shares of any space
 * the window has beyond its designed size. Controls sized by their text then take their width from
 * that text and are clipped against a neighbour's current geometry. add takes a control's present
 * geometry as its designed place, so the control must already stand where it was designed. addItem
 * takes items Qt adds by itself; they have zero shares and so keep their designed geometry.
 * setGeometry handles controls in the order they were added and reads a `before` or `within`
 * neighbour's geometry as this pass already set it.
 */
#include "app/gui/widgets/designed_layout.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zorvane::ui {

namespace {
// The room left between a control sized by its text and the neighbour it ends before.
constexpr int kGap = 4;

// Rounds a share of the extra pixels to the nearest whole pixel: a share of 0.5 of 7 extra pixels
// gives lround(3.5) = 4.
int share(double part, int extra) {
    return int(std::lround(part * extra));
}
// A label's text on one line, also where the label would wrap it; any other control's hint.
int oneLineWidth(const QWidget* control) {
    // A wrapping label's size hint is already narrowed for wrapping, so its text is measured with
    // no wrap flag, plus its contents margins and its margin on both sides.
    const auto* label = qobject_cast<const QLabel*>(control);
    if (!label || !label->wordWrap())
        return control->sizeHint().width();
    const QMargins margins = label->contentsMargins();
    return label->fontMetrics().size(0, label->text()).width() + margins.left() + margins.right() +
           2 * label->margin();
}

} // namespace

DesignedLayout::DesignedLayout(QWidget* window, QSize designedSize)
    : QLayout(window), designed_(designedSize) {
    // No margins, so a designed rectangle maps straight onto the window's contents.
    setContentsMargins(0, 0, 0, 0);
    // Keeps the window from shrinking below minimumSize, which is the designed size.
    setSizeConstraint(QLayout::SetMinimumSize);
}

DesignedLayout::~DesignedLayout() = default;

void DesignedLayout::add(QWidget* control, Follow follow, FitWidth fit, QWidget* before,
                         QWidget* within) {
    addChildWidget(control);
    Placed p;
    p.item = std::make_unique<QWidgetItem>(control);
    p.control = control;
    p.designed = control->geometry();
    p.follow = follow;
    p.fit = fit;
    p.before = before;
    p.within = within;
    placed_.push_back(std::move(p));
    invalidate();
}

void DesignedLayout::addItem(QLayoutItem* item) {
    Placed p;
    // The layout owns the item from here on, through the unique_ptr.
    p.item.reset(item);
    if (QWidget* widget = item->widget())
        p.designed = widget->geometry();
    placed_.push_back(std::move(p));
    invalidate();
}

QLayoutItem* DesignedLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? placed_[size_t(index)].item.get() : nullptr;
}

QLayoutItem* DesignedLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    // Ownership passes to the caller before the entry is erased, so erasing does not delete the
    // item.
    QLayoutItem* item = placed_[size_t(index)].item.release();
    placed_.erase(placed_.begin() + index);
    invalidate();
    return item;
}

int DesignedLayout::count() const {
    return int(placed_.size());
}

QSize DesignedLayout::sizeHint() const {
    return designed_;
}

QSize DesignedLayout::minimumSize() const {
    return designed_;
}

void DesignedLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // A window narrower or lower than designed gets no extra space, never a negative amount.
    const int dx = std::max(0, rect.width() - designed_.width());
    const int dy = std::max(0, rect.height() - designed_.height());
    for (Placed& p : placed_) {
        const QRect& d = p.designed;
        const Follow& f = p.follow;
        // Example: a control designed at x 10 and 100 wide, with left 0 and width 1, in a window
        // 50 pixels wider than designed, lands at x 10 and is 150 wide.
        QRect r(d.x() + share(f.left, dx), d.y() + share(f.top, dy), d.width() + share(f.width, dx),
                d.height() + share(f.height, dy));
        if (p.control && p.fit != FitWidth::Designed) {
            // The text width never drops below the control's own minimum width.
            const int text = std::max(oneLineWidth(p.control), p.control->minimumWidth());
            if (p.fit == FitWidth::Text) {
                r.setWidth(text);
            } else {
                // TextLeftward keeps the right edge fixed and grows leftwards only when the text
                // needs more than the width it already has.
                const int right = r.right();
                r.setWidth(std::max(r.width(), text));
                r.moveRight(right);
            }
            // The neighbour is used only when it lies right of the control's left edge. Since
            // QRect's right edge is inclusive, a neighbour at x 200 gives a right edge of 195,
            // leaving pixels 196 to 199 free.
            if (p.before && p.before->geometry().left() > r.left())
                r.setRight(std::min(r.right(), p.before->geometry().left() - kGap - 1));
            if (p.within)
                r.setRight(std::min(r.right(), p.within->geometry().right()));
            // A text that wraps takes the lines it needs, upwards from its designed last line.
            if (p.control->hasHeightForWidth() && r.width() < text) {
                const int bottom = r.bottom();
                // The height is whatever heightForWidth gives at the clipped width, never less
                // than the present height, with the bottom edge kept in place.
                r.setHeight(std::max(r.height(), p.control->heightForWidth(r.width())));
                r.moveBottom(bottom);
            }
        } else if (p.control && p.before) {
            // A control of designed width that names a `before` neighbour is always clipped,
            // whether or not that neighbour lies to its right.
            r.setRight(std::min(r.right(), p.before->geometry().left() - kGap - 1));
        }
        // Designed rectangles are relative to the layout's own rectangle.
        r.translate(rect.topLeft());
        if (p.control)
            p.control->setGeometry(r);
        else
            p.item->setGeometry(r);
    }
}

} // namespace zorvane::ui
