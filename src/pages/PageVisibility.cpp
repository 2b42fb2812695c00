/*
 * Stores the flag and signals after storing, so listeners read the new value.
 */
#include "pages/PageVisibility.h"

PageVisibility::PageVisibility(QObject *parent)
    : QObject(parent)
{ }

void PageVisibility::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged(active);
}
