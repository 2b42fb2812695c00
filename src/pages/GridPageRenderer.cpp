#include "pages/GridPageRenderer.h"

#include <QWidget>

QWidget *GridPageRenderer::render(const PageContent &content, QWidget *current)
{
    Q_UNUSED(content);
    return current ? current : new QWidget;
}
