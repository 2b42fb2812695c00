#pragma once

#include "model/AppDataAccessStatus.h"

#include <QWidget>

#include <optional>

class LauncherModel;
class ModelSync;
class AlertBox;
class QLabel;
class QPushButton;

// The permission centre: an alert titled "权限管理" that says what the launcher has been
// granted for other applications' data and offers to run the access probe again, to open the
// system's full-disk-access settings, or to close. It lies over the whole launcher window
// without dimming it and, like an alert, keeps clicks beside it from reaching the launcher;
// Escape closes it. A system alert, not a glass panel: it follows the application's colour
// scheme on an opaque plate (AlertBox). The root view shows it while the model's showPermissionCenter is
// true.
class PermissionCenterPanel : public QWidget
{
    Q_OBJECT

public:
    // The alert's width and corner radius, in points.
    static constexpr int kAlertWidth = 280;
    static constexpr qreal kAlertRadius = 12;

    // What the alert shows, as read from the model in one sync pass.
    struct State
    {
        AppDataAccessStatus status = AppDataAccessStatus::NotChecked;
        bool hasRecords = false;

        static State of(const LauncherModel &model);
        friend bool operator==(const State &, const State &) = default;
    };

    // The alert for `model` (which must outlive it), following its changes through the
    // window's `sync`.
    PermissionCenterPanel(LauncherModel &model, ModelSync &sync, QWidget *parent = nullptr);

    // The parts, for tests and the shell's screenshots.
    AlertBox *alert() const { return m_alert; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *requestButton() const { return m_request; }
    QPushButton *fullDiskAccessButton() const { return m_fullDiskAccess; }
    QPushButton *closeButton() const { return m_close; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void sync();

    LauncherModel &m_model;
    AlertBox *m_alert;
    QLabel *m_message;
    QPushButton *m_request;
    QPushButton *m_fullDiskAccess;
    QPushButton *m_close;
    std::optional<State> m_shown;
};
