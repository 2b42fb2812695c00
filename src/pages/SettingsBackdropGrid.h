#pragma once

#include <QWidget>

class TileContext;

// A still picture of the launcher's current page, shown blurred behind the settings: each
// item's picture and (when names are shown) its title at the live page's grid positions, a
// folder on its translucent plate. It takes no input. It reads the model's current page
// whenever it paints; its host repaints it when the launcher view changes.
class SettingsBackdropGrid : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsBackdropGrid(TileContext &context, QWidget *parent = nullptr);

    // The live page's icon size and tile width.
    void setMetrics(qreal iconSize, qreal tileWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TileContext &m_context;
    qreal m_iconSize = 90;
    qreal m_tileWidth = 140;
};
