#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <optional>

class QMimeData;

// A tile that shows a bundle (icon, name, path) and, when dragged, hands the bundle's file
// URL to the drop target, so that the user can drop the program into a system list.
class BundleDragTile : public QWidget
{
    Q_OBJECT

public:
    BundleDragTile(const QImage &icon, const QString &name, const QString &path, QWidget *parent = nullptr);

    // What a drag of the tile carries: one item, the bundle's file URL.
    QMimeData *dragData() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_path;
    std::optional<QPoint> m_pressAt;
};
