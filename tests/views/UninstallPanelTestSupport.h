#pragma once

#include "PanelTestSupport.h"
#include "model/UninstallFlowFixture.h"
#include "views/ModelSync.h"

#include <QCoreApplication>
#include <QWidget>

// A model on the fake uninstall engine with the application Paint, its window's sync and a
// launcher window of 1000 × 900 to hold a panel; hides are counted.
class UninstallPanelFixture : public fixtures::UninstallFlowTest
{
protected:
    explicit UninstallPanelFixture(bool permissionSettings = true)
        : UninstallFlowTest(permissionSettings)
    {
        host.resize(1000, 900);
        model->onHide = [this] { ++hides; };
    }

    // Lets the sync pass run.
    static void syncNow()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    ModelSync sync {*model};
    QWidget host;
    int hides = 0;
};
