#pragma once

#include <QWidget>

class PagePresentation;

// One page as the pager carries it: a plain transparent widget holding the page's
// presentation, which always fills it. The pager moves, shows and hides hosts; the host
// never sizes itself to its content.
class PageHost : public QWidget
{
    Q_OBJECT

public:
    // Hosts `rootView` (owned from now on).
    explicit PageHost(PagePresentation *rootView, QWidget *parent = nullptr);

    // The hosted presentation.
    PagePresentation *hosting() const { return m_hosting; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    PagePresentation *m_hosting;
};
