#pragma once

#include "model/FakeDesktopFilePanels.h"
#include "model/FakeLoginItem.h"
#include "model/LauncherModel.h"
#include "support/Waiting.h"
#include "views/LauncherDim.h"
#include "views/ModelSync.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <memory>

// A model for the settings' tests that counts what it writes and scans instead of touching
// the disk: a save hands the document to a counter, a scan finds nothing and counts itself;
// its standalone panels and its login item are fakes.
// Its window-wide ModelSync is the one the panels follow.
class CountingModel
{
public:
    // `permissionSettings`: the desktop has application-permission settings, which count
    // their openings in settingsOpenings.
    explicit CountingModel(const SavedState &state = SavedState(), bool permissionSettings = true)
        : m_saves(std::make_shared<int>(0))
        , m_scans(std::make_shared<std::atomic<int>>(0))
    {
        auto saves = m_saves;
        auto scans = m_scans;
        LauncherModelServices services;
        services.openPermissionSettings = nullptr;
        if (permissionSettings)
            services.openPermissionSettings = [openings = settingsOpenings] {
                ++*openings;
                return true;
            };
        services.scanApplications = [scans](const QStringList &) {
            ++*scans;
            return QList<AppRecord>();
        };
        services.filePanels = panels;
        services.loginItem = loginItem;
        model = std::make_unique<LauncherModel>(
            state, false, [saves](const SavedState &) { ++*saves; }, QString(), std::move(services));
        sync = std::make_unique<ModelSync>(*model);
    }

    int saves() const { return *m_saves; }
    int scans() const { return *m_scans; }

    // Waits until the sync pass the last writes scheduled has run.
    void settle() const
    {
        (void)QTest::qWaitFor([this] { return !sync->isPending(); }, TestWait::kDeadlineMs);
    }

    std::shared_ptr<int> settingsOpenings = std::make_shared<int>(0);
    std::shared_ptr<FakeDesktopFilePanels> panels = std::make_shared<FakeDesktopFilePanels>();
    std::shared_ptr<FakeLoginItem> loginItem = std::make_shared<FakeLoginItem>();
    std::unique_ptr<LauncherModel> model;
    std::unique_ptr<ModelSync> sync;

private:
    std::shared_ptr<int> m_saves;
    std::shared_ptr<std::atomic<int>> m_scans;
};

// The launcher behind the settings panel: a plain colour under the settings dim.
class SettingsBackdrop : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(70, 100, 150));
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, LauncherDim::settings));
    }
};

// Clicks a button as the user would: scrolled into view, pressed and released at its centre
// (a check box near its left end, where its box is, as a row may be wider than its text).
inline void clickButton(QAbstractButton *button)
{
    for (QWidget *ancestor = button->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(ancestor)) {
            scroll->ensureWidgetVisible(button);
            break;
        }
    }
    const QPoint centre = button->rect().center();
    const bool checkBox = qobject_cast<QCheckBox *>(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, checkBox ? QPoint(8, centre.y()) : centre);
}

// The plain texts of the labels directly or indirectly inside `widget`, in creation order.
inline QStringList labelTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

// The texts a widget shows, in the order of its layouts (depth first): labels, buttons and
// the entries of menus ("[a|b]"); widgets that are hidden are left out, as they show nothing.
inline QStringList shownTexts(const QWidget *widget);

namespace settingstest {

inline void collectTexts(const QLayout *layout, QStringList &texts);

inline void collectWidgetTexts(const QWidget *widget, QStringList &texts)
{
    if (widget->isHidden())
        return;
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (!button->text().isEmpty())
            texts.append(button->text());
    } else if (const auto *menu = qobject_cast<const QComboBox *>(widget)) {
        QStringList entries;
        for (int i = 0; i < menu->count(); ++i)
            entries.append(menu->itemText(i));
        texts.append(u'[' + entries.join(u'|') + u']');
    }
    if (widget->layout())
        collectTexts(widget->layout(), texts);
}

inline void collectTexts(const QLayout *layout, QStringList &texts)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget())
            collectWidgetTexts(item->widget(), texts);
        else if (item->layout())
            collectTexts(item->layout(), texts);
    }
}

} // namespace settingstest

inline QStringList shownTexts(const QWidget *widget)
{
    QStringList texts;
    if (widget->layout())
        settingstest::collectTexts(widget->layout(), texts);
    return texts;
}
