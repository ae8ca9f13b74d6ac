#pragma once

#include <QLayout>
#include <QRect>

#include <memory>
#include <vector>

namespace zorvane::ui {

// How a control follows a window that is larger than designed: of the extra width, its left edge
// moves by `left` and its width grows by `width`; of the extra height, its top edge moves by
// `top` and its height grows by `height` (each a share, 0 to 1).
struct Follow {
    double left = 0;
    double width = 0;
    double top = 0;
    double height = 0;
};

// How wide a control is.
enum class FitWidth {
    Designed,    // its designed width, grown by its share
    Text,        // as wide as its text (its size hint), from its left edge
    TextLeftward // at least its designed width, as wide as its text, from its right edge
};

// Lays a window's controls out at their designed places when the window has its designed size,
// which is also the smallest it can have. A larger window moves and stretches each control by
// its shares of the extra space. A control sized by its text can be held back: it ends before
// the left edge of a control beside it (`before`), or within the right edge of one below or
// above it (`within`); such a neighbour must have been added first. Held back, a label that
// wraps its words grows upwards by the lines it needs.
class DesignedLayout : public QLayout {
    Q_OBJECT
public:
    DesignedLayout(QWidget* window, QSize designedSize);
    ~DesignedLayout() override;

    // The control's present geometry is its designed place.
    void add(QWidget* control, Follow follow, FitWidth fit = FitWidth::Designed,
             QWidget* before = nullptr, QWidget* within = nullptr);

    QSize designedSize() const { return designed_; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Placed {
        std::unique_ptr<QLayoutItem> item;
        QWidget* control = nullptr; // null for an item Qt added by itself
        QRect designed;
        Follow follow;
        FitWidth fit = FitWidth::Designed;
        QWidget* before = nullptr;
        QWidget* within = nullptr;
    };
    std::vector<Placed> placed_;
    QSize designed_;
};

} // namespace zorvane::ui
