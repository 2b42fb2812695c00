#pragma once

#include "views/CachedWallpaper.h"

#include <QWidget>

class LauncherModel;
class ModelSync;
class QLabel;
class QLineEdit;

// A plain stand-in for the launcher's root view while the real one is being built: the
// wallpaper, the search field (following the model's focus requests and writing its query)
// and the number of matches. A click on it hides the launcher.
class PlaceholderLauncherView : public QWidget
{
    Q_OBJECT

public:
    // Shows `model` through the window's `sync`; both must outlive the view.
    PlaceholderLauncherView(LauncherModel &model, ModelSync &sync, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_field; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();

    LauncherModel &m_model;
    QLineEdit *m_field;
    QLabel *m_count;
    CachedWallpaper m_wallpaper;
    int m_seenFocusToken = 0;
    int m_seenFocusRequestToken = 0;
};
