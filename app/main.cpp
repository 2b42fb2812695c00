#include "model/LauncherModel.h"
#include "model/StateStore.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTimer>

namespace {

QString applicationsFoundText(const LauncherModel &model)
{
    return QStringLiteral("Tilvane：找到 %1 个应用").arg(model.records().size());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tilvane"));
    QApplication::setOrganizationName(UserDefaults::organizationName());
    QSettings::setDefaultFormat(QSettings::IniFormat);

    // The one model, for the life of the process: the saved layout, scanning at once and
    // every 20 seconds, saving through the state store.
    LauncherModel model(StateStore::load());

    // Until the launcher window exists, a plain window reports what the scans found.
    QLabel window;
    window.setTextFormat(Qt::PlainText);
    window.setAlignment(Qt::AlignCenter);
    window.setText(applicationsFoundText(model));
    window.resize(640, 400);
    // Read the model once per turn of the event loop after it announced a change, never
    // inside the announcement (the new value is not stored yet).
    bool refreshPending = false;
    QObject::connect(&model, &LauncherModel::objectWillChange, &window, [&] {
        if (refreshPending)
            return;
        refreshPending = true;
        QTimer::singleShot(0, &window, [&] {
            refreshPending = false;
            window.setText(applicationsFoundText(model));
        });
    });
    window.show();
    return app.exec();
}
