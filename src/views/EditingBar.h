#pragma once

#include <QWidget>

class LauncherModel;
class QAbstractButton;

// The row of edit mode at the top of the launcher: "整理页面" (the page overview, offered
// only while pages can be managed, and inert while an item is dragged) at the left and
// "完成" (ends edit mode) at the right, each on a dark glass capsule, lined up with the
// search bar. The widget covers the whole window, but only the two capsules take clicks;
// everywhere else clicks go to the layers beneath.
class EditingBar : public QWidget
{
    Q_OBJECT

public:
    static QString organizePagesTitle();
    static QString doneTitle();

    // A bar acting on `model`, which must outlive it. Call sync() after the model changed.
    explicit EditingBar(LauncherModel &model, QWidget *parent = nullptr);

    QAbstractButton *organizePagesButton() const;
    QAbstractButton *doneButton() const;

    // Offers "整理页面" while pages can be managed and enables it while no item is dragged.
    void sync();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class CapsuleButton;

    // Places the buttons and limits clicks to them.
    void relayout();

    LauncherModel &m_model;
    CapsuleButton *m_organize;
    CapsuleButton *m_done;
    bool m_organizeOffered = false;
};
