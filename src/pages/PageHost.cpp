/*
 * Keeps one presentation as its child and stretches it over the whole widget, at construction and
 * after each resize.
 */
#include "pages/PageHost.h"

#include "pages/PagePresentation.h"

PageHost::PageHost(PagePresentation *rootView, QWidget *parent)
    : QWidget(parent)
    , m_hosting(rootView)
{
    m_hosting->setParent(this);
    m_hosting->setGeometry(rect());
    // setParent() hides a widget, so it has to be shown again.
    m_hosting->show();
}

void PageHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_hosting->geometry() != rect())
        m_hosting->setGeometry(rect());
}
