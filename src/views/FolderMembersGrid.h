#pragma once

#include <QStringList>
#include <QWidget>

class LauncherModel;

// One page of an open folder's icons, three by three, each with its caption, at the places
// of the folder's grid: a plain picture that takes no clicks (a click on it belongs to the
// panel below). The folder's paged grid with icon dragging takes its place once it exists.
class FolderMembersGrid : public QWidget
{
    Q_OBJECT

public:
    // Icons come from `model`, which must outlive the widget.
    explicit FolderMembersGrid(LauncherModel &model, QWidget *parent = nullptr);

    // Shows `ids` (at most nine are drawn) with icons of `iconSize` in a panel `panelWidth`
    // wide.
    void show(const QStringList &ids, qreal iconSize, qreal panelWidth);
    const QStringList &ids() const { return m_ids; }

    using QWidget::show;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LauncherModel &m_model;
    QStringList m_ids;
    qreal m_iconSize = 1;
    qreal m_panelWidth = 1;
};
