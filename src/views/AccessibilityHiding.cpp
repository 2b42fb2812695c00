/*
 * Keeps the hidden flag as a dynamic property on the widget and supplies an accessible interface
 * that reads it. Enabling a widget installs the factory once and sets the property, which is how
 * the factory recognises its widgets. Hiding then only changes the property and sends an event.
 */
#include "views/AccessibilityHiding.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

constexpr char kHiddenProperty[] = "tilvaneHiddenFromAccessibility";

class HideableAccessible : public QAccessibleWidget
{
public:
    explicit HideableAccessible(QWidget *widget)
        : QAccessibleWidget(widget)
    { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (hidden())
            state.invisible = true;
        return state;
    }
    int childCount() const override { return hidden() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        return hidden() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return hidden() ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        return hidden() ? nullptr : QAccessibleWidget::childAt(x, y);
    }

private:
    // Read from the widget at each query, so an interface created earlier follows later changes.
    bool hidden() const { return AccessibilityHiding::isHidden(*widget()); }
};

QAccessibleInterface *hideableFactory(const QString &, QObject *object)
{
    // Tests that the property exists, not that it is true: an enabled widget that is still visible
    // needs this interface too. For other objects nullptr leaves the choice to Qt.
    if (object && object->isWidgetType() && object->property(kHiddenProperty).isValid())
        return new HideableAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

namespace AccessibilityHiding {

void enable(QWidget &widget)
{
    // The static initialiser runs once, however many widgets are enabled, so the factory is not
    // installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(&hideableFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Enabling again must not reset a widget that is already hidden.
    if (!widget.property(kHiddenProperty).isValid())
        widget.setProperty(kHiddenProperty, false);
}

void setHidden(QWidget &widget, bool hidden)
{
    if (isHidden(widget) == hidden)
        return;
    widget.setProperty(kHiddenProperty, hidden);
    QAccessible::State changed;
    // Marks which state changed, not its new value, so it is true for showing as well as for
    // hiding.
    changed.invisible = true;
    QAccessibleStateChangeEvent event(&widget, changed);
    QAccessible::updateAccessibility(&event);
}

bool isHidden(const QWidget &widget)
{
    return widget.property(kHiddenProperty).toBool();
}

} // namespace AccessibilityHiding
