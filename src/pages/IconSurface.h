#pragma once

#include "motion/FrameDriver.h"
#include "pages/EditWiggle.h"
#include "pages/IconPicture.h"
#include "pages/IconPressTracker.h"
#include "pages/LayerProperty.h"
#include "pages/PageRotationTarget.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <optional>

class FolderArtworkView;
class FrameClock;
class QMimeData;
class RemovalBadge;

// One launcher item, an application or a folder, drawn inside a grid tile: the icon, the
// caption under it, the removal badge in edit mode, and for folders and merge previews the
// folder artwork. It turns a click into onClick, a press held for 0.55 s into onHold, and a
// press that moves more than 6 points into a drag, which it hands to the nearest enclosing
// IconDragHandler or, without one, runs as a system drag of its own.
//
// Its motion: the icon grows under the pointer (hover), the whole content wiggles in edit
// mode, and folder-state changes animate; every motion runs on the one shared frame clock
// and only while something moves. The widget keeps IconCellMetrics::kOverflow points of
// room around the cell's bounds so that none of it is clipped; setCellGeometry() places it.
// Rectangles and points of the public interface are in the widget's coordinates.
//
// Fields set through the setters below are applied by the next layout, which runs on the
// next turn of the event loop or at once through layoutIfNeeded(). Main thread only.
class IconSurface : public QWidget
{
    Q_OBJECT

public:
    // Scale of a hovered icon.
    static constexpr double kHoverScale = 1.08;
    // The drop actions a drag leaving the program offers: a file manager may copy or link
    // an application, never move it away. The launcher's own drop targets take a copy as
    // a move.
    static constexpr Qt::DropActions kSystemDragActions = Qt::CopyAction | Qt::LinkAction;

    // A cell whose motion and press timing read `clock`, which must outlive it.
    explicit IconSurface(QWidget *parent = nullptr);
    IconSurface(FrameClock &clock, QWidget *parent = nullptr);
    // The cell's motion stops with it.
    ~IconSurface() override;

    // Lets the picture of the cell's content at rest go; it is drawn again when the cell is
    // next painted.
    void releaseContentPicture() { m_contentPicture = QPixmap(); }

    // --- What the grid tile hands over (LauncherIcon) -----------------------------------
    // The icon image; acts only when the pixmap is another object than the current one.
    void setImage(const IconPicture &picture);
    const QPixmap &image() const { return m_picture.pixmap; }
    // A new id clears the merge preview requested by a drag and the merge-drop settling.
    void setItemID(const QString &id);
    const QString &itemID() const { return m_itemID; }
    // The application's file as the system lists it, which a drag out of the launcher
    // hands over (a symbolic link stays a link); empty: the id.
    void setListedFile(const QString &path) { m_listedFile = path; }
    const QString &listedFile() const { return m_listedFile.isEmpty() ? m_itemID : m_listedFile; }
    // The caption under the icon, cut short with an ellipsis beyond 120 points.
    void setCaption(const QString &caption);
    const QString &caption() const { return m_caption; }
    // Edge of the icon square in points (at most the cell's width).
    void setIconSize(qreal iconSize);
    qreal iconSize() const { return m_iconSize; }
    // Whether the caption shows (and takes presses).
    void setShowName(bool show);
    bool showName() const { return m_showName; }
    // Whether the item may show the removal badge in edit mode.
    void setShowRemoval(bool show);
    bool showRemoval() const { return m_showRemoval; }
    // A folder shows its artwork instead of its image.
    void setIsFolder(bool isFolder);
    bool isFolder() const { return m_isFolder; }
    // Mini-icons of a folder's first members.
    void setFolderImages(const QList<QPixmap> &images);
    const QList<QPixmap> &folderImages() const { return m_folderImages; }
    // A merge preview asked for by the tile.
    void setMergePreview(bool preview);
    // Edit mode: hover ends and the badge shows for removable items; leaving it stops the
    // wiggle at once.
    void setEditing(bool editing);
    bool editing() const { return m_editing; }

    // A click; a press held 0.55 s; the badge pressed; the cell's own system drag began,
    // and ended (true when one of the launcher's targets took it). Missing ones are skipped.
    std::function<void()> onClick;
    std::function<void()> onHold;
    std::function<void()> onRemove;
    std::function<void()> onDragBegin;
    std::function<void(bool moved)> onDragEnd;
    // One-shot: called once when the next system drag ends, then cleared.
    std::function<void()> onExternalDragFinish;

    // --- What the paging surface and the folder grid use ---------------------------------
    // The merge preview asked for by the pager while a dragged icon hovers over this one;
    // a change lays the cell out at once.
    void setNativeMergePreview(bool preview);
    // While a drop onto this item completes, no merge preview shows; a change lays the
    // cell out at once.
    void setMergeDropSettling(bool settling);
    // Whether the merge preview shows.
    bool mergePreviewShows() const;
    // 0 application, 1 application as merge target, 2 folder, 3 folder with merge preview.
    int folderState() const;

    // Places the cell's bounds at `frame` in the parent's coordinates (the widget itself
    // takes the room around it).
    void setCellGeometry(const QRectF &frame);
    // The cell's bounds in the widget.
    QRectF cellBounds() const { return QRectF(m_cellOrigin, m_cellSize); }
    // The icon square, 4 points below the top of the bounds.
    QRectF iconRect() const;
    // The visible part of the image inside the icon square.
    QRectF artworkRect() const;
    // Where a press on the caption counts.
    QRectF captionRect() const;
    // Where a folder's container sits: the icon square inset by 9 %.
    QRectF folderContainerRect() const;
    // The removal badge's frame.
    QRectF removalRect() const;
    // Where an icon dropped into this folder lands as its `index`th member: that slot of
    // the folder's grid, every index from 3 on in the first slot of the second row; the
    // icon square without folder artwork.
    QRectF folderDropRect(int index) const;
    // What a press at `point` reaches: the badge, the cell, or nothing (the page beneath).
    QWidget *target(QPointF point) const;

    // Starts a system drag of the application's file from the pointer position `point`
    // (on the next turn of the event loop); false for an item that is no application file
    // (isApplicationFile), without an image, or for a cell that is not shown.
    bool beginExternalApplicationDrag(QPointF point);
    // Ends a drag that was handed to an IconDragHandler.
    void finishInternalDrag();
    // A drag of this cell (handed on or its own) is under way.
    bool isDragging() const { return m_press.isDragging(); }

    // Before the magic transition spins the page: hover ends without animation.
    void prepareForPageRotation();
    // What the transition turns: the icon of an application, the artwork of a folder
    // (none before a folder's first layout).
    QList<PageRotationTarget> pageRotationTargets();
    // Stops every motion and the press; called when the cell goes away.
    void stop();

    // Shows the cell at `opacity` (its tile hides it while its item is dragged).
    void setPresentedOpacity(qreal opacity);
    // Runs a pending layout now.
    void layoutIfNeeded();

    // The pointer rests on the icon and it shows grown.
    bool isHovered() const { return m_hovered; }
    // A menu of the icon opens: it takes the pointer, and no leave reaches the icon when it
    // closes elsewhere, so the icon lets its hover go now.
    void endHoverForMenu() { pointerExited(); }
    // A press of the cell is under way (held, or turning into a drag).
    bool isPressed() const { return m_pointerCaptured || m_holdTimer.isActive(); }
    // The edit-mode wiggle runs.
    bool isWiggling() const { return m_wiggle.has_value(); }
    // A picture of the content is kept to be drawn from (made by a paint while it wiggles).
    bool holdsContentPicture() const { return !m_contentPicture.isNull(); }
    // The content's wiggle at `now` as Qt draws it in the widget.
    QTransform contentTransform(double now) const;
    // The icon's hover scale shown at `now`.
    double presentedIconScale(double now) const { return m_iconScale.presented(now); }
    // The folder artwork while the folder state is not 0, else null.
    FolderArtworkView *folderArtwork() const { return m_folderArtwork; }
    // The removal badge, shown in edit mode for removable items.
    RemovalBadge *removalBadge() const { return m_removal; }
    // The clock the cell's motion and press timing read.
    FrameClock &clock() const { return m_clock; }

    // Whether `itemID` is an application's own file that docks, panels and file managers take
    // from a drag: a bundle (".app" in any letter case) or a desktop entry (".desktop").
    static bool isApplicationFile(const QString &itemID);
    // What a drag of `itemID` carries: the id as plain text, and for an application file
    // (isApplicationFile) also the file URL of `listedFile`, the path it is listed under.
    static QMimeData *dragMimeData(const QString &itemID, const QString &listedFile);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Design rectangles (origin bottom-left of the cell) and their widget equivalents.
    QRectF toWidget(const QRectF &designRect) const;
    QPointF toDesign(QPointF widgetPoint) const;
    QRectF iconRectInDesign() const;
    QRectF artworkRectInDesign() const;
    QRectF captionRectInDesign() const;
    QRectF badgeFrameInDesign() const;
    qreal captionTextWidth() const;

    void setNeedsLayout();
    void layout();
    void animateFolderStateChange(const QRectF &oldIconFrame, bool hadArtwork, double oldArtworkWidth,
        double oldArtworkScale, double oldArtworkOpacity);
    void synchronizeEditMotion();
    void setHovered(bool hovered);
    void applyHoverScale(bool animated);
    void pointerMoved(QPointF point);
    void pointerExited();
    bool hoverBlockedBySpin(double now) const;
    void catchUpHold();
    void startDrag(const QMouseEvent &event);
    void runSystemDrag(QMimeData *data, const QPixmap &pixmap, QPoint hotSpot);
    void systemDragEnded(bool moved);
    void removeAction();
    QRectF presentedIconFrame(double now) const;
    // The caption drawn with its shadow: the columns of the line that hold anything, `left`
    // points right of the line's left edge less the shadow's room.
    struct DrawnCaption
    {
        QPixmap pixmap;
        qreal left = 0;
    };
    const DrawnCaption &drawnCaption() const;
    // Where the drawn caption lies in the widget.
    QRectF captionPictureRect() const;
    // Whether something inside the content (not the wiggle) moves at `now`.
    bool contentMoves(double now) const;
    // Whether the content at rest is drawn from one picture of it, kept until it changes.
    bool keepsContentPicture() const;
    // What paintContent() covers at `now`, in the widget's coordinates.
    QRectF contentBounds(double now) const;
    // Draws the icon or the folder artwork and the caption, in the widget's coordinates.
    void paintContent(QPainter &painter, double now) const;
    bool isMoving(double now) const;
    bool stepMotion(double now);
    void wakeMotion();

    FrameClock &m_clock;
    FrameDriver m_frames;

    bool m_isFolder = false;
    QList<QPixmap> m_folderImages;
    bool m_mergePreview = false;
    bool m_nativeMergePreview = false;
    bool m_settlingMergeDrop = false;
    std::optional<int> m_previousFolderState;
    FolderArtworkView *m_folderArtwork = nullptr;
    IconPicture m_picture;
    // The part of the picture that holds anything, found when it is first drawn.
    mutable std::optional<QRect> m_inkedPart;
    QString m_itemID;
    QString m_listedFile;
    QString m_caption;
    qreal m_iconSize = 80;
    bool m_showName = true;
    bool m_showRemoval = false;
    RemovalBadge *m_removal;
    IconPressTracker m_press;
    bool m_pointerCaptured = false; // the cell took the current press
    QTimer m_holdTimer;
    bool m_editing = false;
    bool m_hovered = false;
    qreal m_opacity = 1;

    QPointF m_cellOrigin {10, 10};
    QSizeF m_cellSize;
    bool m_needsLayout = false;
    bool m_layoutQueued = false;

    // Motion of the icon: hover scale, the page angle, and its move between frames when
    // the folder state changes (progress 0 → 1 from m_iconFrameFrom to the icon square).
    LayerProperty m_iconScale {1};
    LayerProperty m_iconAngle {0};
    LayerProperty m_iconMove {1};
    QRectF m_iconFrameFrom;
    std::optional<EditWiggle> m_wiggle;

    // The content at rest as drawn last; empty once anything about it changed.
    QPixmap m_contentPicture;
    QRect m_contentOrigin; // where the picture lies in the widget
    struct CaptionInputs
    {
        QString text;
        qreal width = -1;
        qreal ratio = 0;
        bool operator==(const CaptionInputs &) const = default;
    };
    mutable DrawnCaption m_drawnCaption;
    mutable CaptionInputs m_captionInputs;
    mutable std::optional<qreal> m_captionTextWidth;
};
