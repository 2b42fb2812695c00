#include "views/DarkGlassScope.h"

#include "views/DarkGlassStyle.h"
#include "views/SchemePalette.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace DarkGlassScope {

namespace {

const char *const kAdopted = "tilvaneDarkGlass";

// Dresses what polishes or shows inside an adopted widget; installed on the application
// once, with the first adopted widget.
class Watcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Polish && type != QEvent::Show) || !object->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(object);
        // A control is polished once, often while its page is still being built apart from
        // the panel it goes into; it is styled when it shows too. Of the other widgets only
        // windows are looked at when they show: a walk up for every shown child would cost
        // every page change.
        const bool restyles = DarkGlassStyle::restyles(widget);
        if (type == QEvent::Show && !widget->isWindow() && !restyles)
            return false;
        if (!contains(widget))
            return false;
        // A window opened from inside, such as a combo box's list, which its combo box gives
        // the menus' palette again whenever the application's palette changes. Its children
        // get the palette as their own too: a combo box draws its entries in the menus'
        // palette wherever the list's palette leaves a colour to inheritance.
        if (widget->isWindow() && widget->property(kAdopted).isNull()) {
            const QPalette dark = SchemePalette::dark();
            widget->setPalette(dark);
            for (QWidget *child : widget->findChildren<QWidget *>())
                child->setPalette(dark);
        }
        // At a polish before the widget's own, which then takes the new style's.
        if (restyles && widget->style() != DarkGlassStyle::shared())
            widget->setStyle(DarkGlassStyle::shared());
        return false;
    }
};

void watch()
{
    static QPointer<Watcher> watcher;
    if (watcher || !QCoreApplication::instance())
        return;
    watcher = new Watcher(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher);
}

} // namespace

void adopt(QWidget *widget)
{
    watch();
    widget->setProperty(kAdopted, true);
    widget->setPalette(SchemePalette::dark());
}

void release(QWidget *widget)
{
    widget->setProperty(kAdopted, QVariant());
    // An empty palette resolves nothing, so the widget inherits from its parent again.
    widget->setPalette(QPalette());
}

bool contains(const QWidget *widget)
{
    for (const QWidget *inside = widget; inside; inside = inside->parentWidget()) {
        if (inside->property(kAdopted).toBool())
            return true;
    }
    return false;
}

} // namespace DarkGlassScope
