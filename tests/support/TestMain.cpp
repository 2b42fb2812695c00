#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

// Every test binary runs with a QApplication on the offscreen platform unless the
// caller chose another one (ctest's test discovery does not pass the test environment).
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A model built with its defaults reads and writes the data directory, the user defaults
    // and the caches of the current home: no test may reach the machine's real one.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tilvane-test-home-XXXXXX"));
    if (!home.isValid())
        return EXIT_FAILURE;
    for (const auto &[name, folder] : {std::pair {"HOME", ""}, std::pair {"XDG_DATA_HOME", "/.local/share"},
             std::pair {"XDG_CONFIG_HOME", "/.config"}, std::pair {"XDG_CACHE_HOME", "/.cache"}})
        qputenv(name, QFile::encodeName(home.path() + QString::fromLatin1(folder)));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tilvane-tests"));
    return RUN_ALL_TESTS();
}
