#pragma once

#include <QString>
#include <QWidget>

class LauncherModel;
class QLineEdit;
class QPushButton;

// The alert in which the user names a folder or gives an application a name of its own
// (an alias), drawn inside the launcher window. It covers the whole window and keeps every
// click outside its box away from what lies below (it is modal for the window); it has no
// dim of its own. It shows the folder texts for every item, and fills its field with the
// folder's title or the application's display name each time it is shown. Like the desktop's
// own alerts it follows the application's colour scheme, on an opaque plate (AlertBox).
class RenamePanel : public QWidget
{
    Q_OBJECT

public:
    // The alert for the item `id` (a folder's id or an application's path). The model must
    // outlive the widget.
    RenamePanel(LauncherModel &model, QString id, QWidget *parent = nullptr);

    // The item renamed.
    const QString &id() const { return m_id; }
    // The text in the field.
    QString name() const;

    // "保存": renames the item to the field's text (the model trims it and ignores a blank
    // name; an unchanged name is stored again, for an application as an alias), then
    // withdraws the request.
    void save();
    // "取消" (and Escape): withdraws the request; nothing is renamed.
    void cancel();

    // The alert's box inside the widget.
    QRect boxGeometry() const;

    // The box's width in points.
    static constexpr int kBoxWidth = 280;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void fillField();
    void placeBox();

    LauncherModel &m_model;
    QString m_id;
    QWidget *m_box = nullptr;
    QLineEdit *m_field = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_saveButton = nullptr;
};
