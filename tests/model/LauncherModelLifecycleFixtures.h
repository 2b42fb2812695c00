#pragma once

#include "LauncherModelFixtures.h"
#include "LauncherModelTestAccess.h"
#include "model/AppScanner.h"
#include "platform/BackgroundTask.h"
#include "platform/FileError.h"
#include "support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>

namespace fixtures {

// A persist operation that records what it was given and fails while told to.
struct Writes
{
    struct State
    {
        QList<SavedState> written;
        bool failing = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    LauncherModel::PersistOperation operation() const
    {
        return [state = state](const SavedState &saved) {
            if (state->failing)
                throw FileError(FileError::Operation::Write, QStringLiteral("/data/layout.json"),
                    QStringLiteral("设备上没有空间"));
            state->written.append(saved);
        };
    }
    qsizetype count() const { return state->written.size(); }
    const SavedState &last() const { return state->written.constLast(); }
};

// A scanner that returns the records it holds at the moment it is called. A scan started
// while the extra folders name `kGated` waits until release() is called.
struct FakeScanner
{
    static inline const QString kGated = QStringLiteral("/gated");

    struct State
    {
        QMutex mutex;
        QList<AppRecord> records;
        int calls = 0;
        QSemaphore gate;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    void setRecords(const QList<AppRecord> &records)
    {
        QMutexLocker lock(&state->mutex);
        state->records = records;
    }
    int calls() const
    {
        QMutexLocker lock(&state->mutex);
        return state->calls;
    }
    void release() { state->gate.release(); }

    LauncherModelServices::ScanOperation operation() const
    {
        return [state = state](const QStringList &customDirectories) {
            QList<AppRecord> records;
            {
                QMutexLocker lock(&state->mutex);
                ++state->calls;
                records = state->records;
            }
            if (customDirectories.contains(kGated))
                state->gate.acquire();
            AppScanner::sortByName(records);
            return records;
        };
    }
};

// The real services with `scanner` in place of the application scanner.
inline LauncherModelServices scanningWith(const FakeScanner &scanner)
{
    LauncherModelServices services;
    services.scanApplications = scanner.operation();
    return services;
}

// Waits for every running scan and delivers the merges they posted.
inline void finishScans()
{
    BackgroundTask::pool()->waitForDone();
    QCoreApplication::processEvents();
}

// A temporary home (HOME and the XDG folders) for models that read the data directory.
struct TemporaryHome
{
    TemporaryHome() { environment.useHome(directory.path()); }
    QString path() const { return directory.path(); }
    QString dataDirectory() const
    {
        return directory.path() + QStringLiteral("/.local/share/Tilvane-Corvel版");
    }
    QString resumeFile() const { return dataDirectory() + QStringLiteral("/uninstall-resume.json"); }

    QTemporaryDir directory;
    ScopedEnvironment environment;
};

} // namespace fixtures
