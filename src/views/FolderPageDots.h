#pragma once

#include <QWidget>

#include <functional>

// A plain row of page dots for the open-folder panel: one 8-point dot per page in an
// 18-point frame, 2 points apart, the current one bright; a click on a dot chooses its
// page. The launcher window hands the panel its own dot control to use instead (see
// FolderPanel::setPageDotsFactory); this one serves until it does.
class FolderPageDots : public QWidget
{
    Q_OBJECT

public:
    // `count` dots, `selection` current; `select` is called with the index of a clicked dot.
    // Each dot is announced as `labelPrefix` followed by "第 n 页".
    FolderPageDots(int count, int selection, std::function<void(int)> select, const QString &labelPrefix,
        QWidget *parent = nullptr);

    // The row's size: 18 × count + 2 × (count − 1) + 8 wide, 24 high.
    QSize sizeHint() const override;
    // The dot under `point`, or −1.
    int dotAt(QPointF point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_count;
    int m_selection;
    std::function<void(int)> m_select;
};
