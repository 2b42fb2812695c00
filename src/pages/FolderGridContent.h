#pragma once

#include "motion/Animation.h"
#include "motion/FrameDriver.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppTile;
class LauncherModel;
class TileContext;

// The tiles of one folder page: one AppTile per application at its place of the three by
// three grid, moving to their new places over 0.22 s when the order changes. A tap on the
// empty grid ends edit mode. Main thread only.
class FolderGridContent : public QWidget
{
    Q_OBJECT

public:
    // What the content is built from.
    struct Fields
    {
        QString folderID;
        QStringList ids;
        double iconSize = 80;
        double cellWidth = 1;
        double leadingInset = 0;
        double columnGap = 24;
        bool editing = false;
        qint64 revision = 0;
        // The folder page shown: its first tile is member pageIndex × 9.
        int pageIndex = 0;
        double panelWidth = 600;
        bool operator==(const Fields &) const = default;
    };

    // Tiles share `context` (and its model and clock), which must outlive the content.
    explicit FolderGridContent(TileContext &context, QWidget *parent = nullptr);

    // Builds the tiles for `fields`: kept tiles move to their new places, new ones appear
    // there, missing ones go. The selection is the model's.
    void configure(const Fields &fields);
    // Marks the tile of the folder member at `selectedIndex` (of all the folder's shown
    // members) as selected, and no other; none when it is on another page.
    void showSelection(std::optional<int> selectedIndex);
    const Fields &fields() const { return m_fields; }
    // The tile of `id`, if shown.
    AppTile *tile(const QString &id) const { return m_tiles.value(id); }
    // The place of page position `position` (a cell width × iconSize + 34 slot).
    QRectF slot(int position) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool step(double now);
    bool isSelected(std::optional<int> selectedIndex, qsizetype position) const;

    TileContext &m_context;
    LauncherModel &m_model;
    Fields m_fields;
    QHash<QString, AppTile *> m_tiles;
    // Tiles moving: where each started; all end at their slots together.
    QHash<QString, QRectF> m_moveFrom;
    std::optional<Animation> m_move;
    FrameDriver m_frames;
    bool m_pressed = false;
};
