#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class FolderArtworkView;

// The floating picture of an icon being dragged: the icon's image scaled to fit, or, for a
// folder, the folder's artwork filling the view. Clicks pass through it.
class DragImageView : public QWidget
{
    Q_OBJECT

public:
    explicit DragImageView(QWidget *parent = nullptr);

    const QPixmap &image() const { return m_image; }
    // Shows `image` scaled proportionally (up or down) into the view, centred.
    void setImage(const QPixmap &image);

    // The folder artwork shown instead of an image, or null.
    FolderArtworkView *folderArtwork() const;
    // Shows `artwork` (owned from now on) over the whole view; null removes the one shown.
    void setFolderArtwork(FolderArtworkView *artwork);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap m_image;
    QPointer<FolderArtworkView> m_folderArtwork;
};
