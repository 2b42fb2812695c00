#pragma once

#include "pages/PageVisibility.h"

#include <QPointer>
#include <QWidget>

// One hosted page as assistive technologies see it: the page's content, filling the
// presentation, hidden from accessibility (no children, invisible) while its visibility is
// not active, so that only the current page is read.
class PagePresentation : public QWidget
{
    Q_OBJECT

public:
    // Shows `content` (owned from now on; may be null) under `visibility`, which outlives
    // the presentation or is null (never active).
    PagePresentation(PageVisibility *visibility, QWidget *content, QWidget *parent = nullptr);

    PageVisibility *visibility() const { return m_visibility.data(); }
    // Whether the page is the current one.
    bool isActive() const;

    QWidget *content() const { return m_content.data(); }
    // Shows `content` instead (owned from now on); the previous content is deleted unless it
    // is the same widget.
    void setContent(QWidget *content);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void activeDidChange();

    QPointer<PageVisibility> m_visibility;
    QPointer<QWidget> m_content;
};
