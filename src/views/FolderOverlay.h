#pragma once

#include <QWidget>

class FolderPanel;
class FolderViewState;
class LauncherModel;
class ModelSync;

// The open folder's layer of the launcher window: a black dim over the whole window with
// the folder panel centred on it. A tap on the dim closes the folder (and ends edit mode);
// an icon of the folder dragged within this program and dropped on the dim leaves the
// folder and lands right after it. The window adds the layer while a folder is open.
class FolderOverlay : public QWidget
{
    Q_OBJECT

public:
    // A layer following `model` through the window's `sync`, sharing the window's folder
    // view `state`. All three must outlive the layer.
    FolderOverlay(LauncherModel &model, ModelSync &sync, FolderViewState &state, QWidget *parent = nullptr);

    FolderPanel *panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void placePanel();
    bool takes(const QDropEvent *event) const;

    LauncherModel &m_model;
    FolderPanel *m_panel = nullptr;
    bool m_pressed = false;
};
