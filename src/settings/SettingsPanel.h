#pragma once

#include "views/NativeGlassPanel.h"

#include <QList>

class AppearanceTab;
class ApplicationsTab;
class DataTab;
class LauncherModel;
class ModelSync;
class NativeGlassCloseButton;
class QScrollArea;
class SettingsTabButton;

// The settings panel: a glass panel of 620 × 560 points with the title "设置", a close
// button in its top-trailing corner, a bar of three tabs ("外观与布局", "应用管理",
// "数据与关于") and a scrolling area, transparent to the glass, that shows the selected tab.
// Every control acts on the model at once; there is no apply or cancel step.
//
// The root view shows it while the model's showSettings is true, centred over the settings
// dim. It opens on the first tab: the tab returns to "外观与布局" whenever the panel is hidden.
class SettingsPanel : public NativeGlassPanel
{
    Q_OBJECT

public:
    // The tabs by index.
    enum Tab {
        AppearanceTabIndex = 0,
        ApplicationsTabIndex = 1,
        DataTabIndex = 2,
    };

    // The panel for `model` (which must outlive it), following its changes through the
    // window's `sync`.
    SettingsPanel(LauncherModel &model, ModelSync &sync, QWidget *parent = nullptr);

    // The selected tab: 0, 1 or 2 (any other value shows the data tab, as the last one).
    int tab() const { return m_tab; }
    // Selects a tab at once, without animation; changes nothing else.
    void setTab(int tab);

    // The parts, for the shell and for tests.
    AppearanceTab *appearanceTab() const { return m_appearance; }
    ApplicationsTab *applicationsTab() const { return m_applications; }
    DataTab *dataTab() const { return m_data; }
    const QList<SettingsTabButton *> &tabButtons() const { return m_tabButtons; }
    NativeGlassCloseButton *closeButton() const { return m_close; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // Its fixed size: a layer of the root view centres it at that size.
    QSize sizeHint() const override;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeTabBar();
    QScrollArea *makeContent(LauncherModel &model, ModelSync &sync);

    int m_tab = AppearanceTabIndex;
    AppearanceTab *m_appearance = nullptr;
    ApplicationsTab *m_applications = nullptr;
    DataTab *m_data = nullptr;
    QList<SettingsTabButton *> m_tabButtons;
    NativeGlassCloseButton *m_close = nullptr;
    QScrollArea *m_scroll = nullptr;
};
