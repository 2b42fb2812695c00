#include "GuiBenchmarkMain.h"
#include "PictureFixtures.h"
#include "model/LauncherModel.h"
#include "pages/PagingSurface.h"
#include "views/LauncherView.h"
#include "views/ModelSync.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

const QSize kScreen(2560, 1440);

// The launcher at 2560 × 1440 over a desktop picture, with `applications` applications on a
// 7 × 5 grid (35: one page) above a reserved bottom Dock, shown on the offscreen platform.
struct Launcher
{
    explicit Launcher(int applications)
        : model(SavedState(), false, LauncherModel::PersistOperation())
        , sync(model)
    {
        QHash<QString, AppRecord> records;
        QList<LayoutItem> items;
        for (int i = 0; i < applications; ++i) {
            const QString name = QStringLiteral("Application %1").arg(i);
            const QString id = QStringLiteral("/Applications/") + name + QStringLiteral(".app");
            records.insert(id, AppRecord(id, name, QString(), QDateTime()));
            items.append(LayoutItem::app(id));
        }
        model.setRecords(records);
        model.setItems(items);
        model.mutatePreferences([](Preferences &preferences) {
            preferences.columns = 7;
            preferences.rows = 5;
        });
        model.setScreenSize(QSizeF(kScreen));
        model.setDockInsets(QMarginsF(0, 0, 0, 72));
        model.setDockReserved(true);
        model.setWallpaper(PictureFixtures::desktopPicture(kScreen));
        view = std::make_unique<LauncherView>(model, sync);
        view->resize(kScreen);
        view->show();
        settle();
    }

    // Runs the sync passes a change asked for, the pager's among them, and the repaint.
    void settle()
    {
        for (int turn = 0; turn < 100 && sync.isPending(); ++turn)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    LauncherModel model;
    ModelSync sync;
    std::unique_ptr<LauncherView> view;
};

// Presses and releases `key` in `field`, as the window would deliver it.
void type(QLineEdit *field, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
}

// One keystroke in the search field, from the key event to the repainted window: the
// model filters the applications, the view shows the result count and returns to the first
// page, and the pager rebuilds the pages whose content changed. Keystrokes alternate between
// typing "a" (every application matches) and deleting it.
void BM_SearchKeystroke(benchmark::State &state)
{
    Launcher launcher(int(state.range(0)));
    QLineEdit *field = launcher.view->searchField();
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            type(field, Qt::Key_Backspace, QString());
        else
            type(field, Qt::Key_A, QStringLiteral("a"));
        typed = !typed;
        launcher.settle();
    }
    const PagingSurface *pager = launcher.view->pagingSurface();
    if (launcher.model.query().size() > 1 || !pager || pager->hosts().isEmpty())
        state.SkipWithError("the keystrokes did not reach the search field or the pager shows no page");
}
BENCHMARK(BM_SearchKeystroke)->Arg(35)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks<QApplication>(argc, argv);
}
