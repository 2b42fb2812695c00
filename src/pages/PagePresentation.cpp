/*
 * Wraps a page's content in a widget whose accessible side follows a shared visibility object.
 * Constructing a presentation registers an interface factory with Qt, which later builds the
 * accessible object on request. That object keeps no state and asks isActive() on each query, so a
 * change of visibility needs only a notification, sent by activeDidChange().
 */
#include "pages/PagePresentation.h"

#include "pages/PageVisibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A presentation's accessible face: its content's elements only while its page is current.
class PresentationAccessible final : public QAccessibleWidget
{
public:
    explicit PresentationAccessible(PagePresentation *presentation)
        : QAccessibleWidget(presentation, QAccessible::Pane)
    { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (!presentation()->isActive())
            state.invisible = true;
        return state;
    }
    int childCount() const override
    {
        // The content stays a child widget while the page is inactive, so the count, child() and
        // indexOfChild() all have to deny it together to give a consistent tree.
        return presentation()->isActive() ? QAccessibleWidget::childCount() : 0;
    }
    QAccessibleInterface *child(int index) const override
    {
        return presentation()->isActive() ? QAccessibleWidget::child(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return presentation()->isActive() ? QAccessibleWidget::indexOfChild(child) : -1;
    }

private:
    PagePresentation *presentation() const { return static_cast<PagePresentation *>(widget()); }
};

QAccessibleInterface *presentationInterface(const QString &className, QObject *object)
{
    // Qt offers an object's class names from the most derived upward, so subclasses without a face
    // of their own get this one too. Null leaves the object to other factories.
    if (className == QLatin1String("PagePresentation") && object && object->isWidgetType())
        return new PresentationAccessible(static_cast<PagePresentation *>(object));
    return nullptr;
}

void installAccessibleFace()
{
    // The initialiser of a local static runs once, so the factory is registered a single time
    // however many presentations are made.
    static const bool installed = [] {
        QAccessible::installFactory(presentationInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

PagePresentation::PagePresentation(PageVisibility *visibility, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_visibility(visibility)
{
    installAccessibleFace();
    if (visibility)
        connect(visibility, &PageVisibility::activeChanged, this, &PagePresentation::activeDidChange);
    setContent(content);
}

bool PagePresentation::isActive() const
{
    // The pointer clears itself when the visibility object is destroyed, and the page then counts
    // as inactive.
    return m_visibility && m_visibility->active();
}

void PagePresentation::setContent(QWidget *content)
{
    // Without this return, passing the current content again would delete it and then go on using
    // it.
    if (content == m_content)
        return;
    // The old content may already have been destroyed elsewhere; the pointer is null then and the
    // delete does nothing.
    delete m_content.data();
    m_content = content;
    if (!content)
        return;
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
}

void PagePresentation::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content && m_content->geometry() != rect())
        m_content->setGeometry(rect());
}

void PagePresentation::activeDidChange()
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    // The event names the state that flipped, not its new value, so the same flag serves both
    // directions; the value is read from state().
    changed.invisible = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}
