/*
 * Checks how the stored icon style is read from a folder's layout.json and how a change of icon is
 * announced. DockIconSelection::style() is given files written for the purpose, and notifyChange()
 * is given a lambda in place of a real poster, so the tests see the name and object it would send.
 * The two functions share no state here, and no session bus is needed.
 */
#include "settings/DockIconSelection.h"
#include "support/TestFiles.h"

#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

TEST(DockIconSelection, StoredStyleIsReadAsStored)
{
    const struct
    {
        const char *name;
        std::optional<QByteArray> layout; // nullopt: no layout.json
        // A missing or null style gives the default "corvel", while nullopt means the layout could
        // not be read as expected. Callers can therefore tell "nothing chosen" from "unknown".
        std::optional<QString> expected;
    } rows[] = {
        {"stored style", QByteArray(R"({"pages":[],"preferences":{"appIconStyle":"native15","columns":7}})"),
            QStringLiteral("native15")},
        {"not normalised", QByteArray(R"({"preferences":{"appIconStyle":"Glass"}})"),
            QStringLiteral("Glass")},
        {"empty text", QByteArray(R"({"preferences":{"appIconStyle":""}})"), QString()},
        {"no preferences", QByteArray(R"({"pages":[]})"), QStringLiteral("corvel")},
        {"preferences null", QByteArray(R"({"preferences":null})"), QStringLiteral("corvel")},
        {"no style", QByteArray(R"({"preferences":{"columns":7}})"), QStringLiteral("corvel")},
        {"style null", QByteArray(R"({"preferences":{"appIconStyle":null}})"), QStringLiteral("corvel")},
        {"preferences not an object", QByteArray(R"({"preferences":"custom"})"), std::nullopt},
        {"style not a text", QByteArray(R"({"preferences":{"appIconStyle":3}})"), std::nullopt},
        {"document not an object", QByteArray(R"(["corvel"])"), std::nullopt},
        {"not JSON", QByteArray("{\"preferences\":"), std::nullopt},
        {"empty file", QByteArray(), std::nullopt},
        {"no layout file", std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder for each row keeps the layout.json of one row from being read by the next.
        QTemporaryDir folder;
        // The "empty file" row holds an empty array, which still writes a file of zero bytes; the
        // last row holds nullopt and writes none.
        if (row.layout)
            TestFiles::writeFile(folder.filePath(QStringLiteral("layout.json")), *row.layout);
        // Qt compares a null and an empty QString as equal, so the "empty text" row accepts either
        // form.
        EXPECT_EQ(DockIconSelection::style(folder.path()), row.expected);
    }
}

TEST(DockIconSelection, ChangeIsPostedWithTheBundlesResolvedPath)
{
    QTemporaryDir root;
    const QString bundle = root.filePath(QStringLiteral("Applications/Tilvane.app"));
    TestFiles::makeFolder(bundle + QStringLiteral("/Contents/MacOS"));
    TestFiles::makeLink(bundle, root.filePath(QStringLiteral("Shortcut.app")));
    // The temporary folder may itself lie behind a link, so the expected path is resolved as well
    // and not taken from bundle directly.
    const QString expected = QFileInfo(bundle).canonicalFilePath();

    const struct
    {
        const char *name;
        QString given;
    } rows[] = {
        {"the bundle", bundle},
        {"with a trailing separator", bundle + u'/'},
        {"through a link", root.filePath(QStringLiteral("Shortcut.app"))},
        {"with dot segments", root.filePath(QStringLiteral("Applications/../Applications/./Tilvane.app"))},
    };
    // The four spellings name one bundle, so a listener that compares paths as text must get the
    // same text for each of them.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QList<std::pair<QString, QString>> posted;
        DockIconSelection::notifyChange(row.given, [&posted](const QString &name, const QString &object) {
            posted.append({name, object});
        });
        // An ASSERT, because constFirst() below needs an element; it also rules out a second post.
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(posted.constFirst().first, QStringLiteral("local.vantor.tilvane.icon-changed"));
        EXPECT_EQ(posted.constFirst().second, expected);
    }
}

TEST(DockIconSelection, ChangeForABundleThatIsGoneStillNamesIt)
{
    QList<QString> objects;
    DockIconSelection::notifyChange(QStringLiteral("/nowhere/x/../Tilvane.app"),
        [&objects](const QString &, const QString &object) { objects.append(object); });
    // canonicalFilePath() gives an empty string for a path that does not exist, so a missing
    // bundle needs a path cleaned as text: "x/.." drops out although there is no x.
    EXPECT_EQ(objects, QList<QString> {QStringLiteral("/nowhere/Tilvane.app")});
    // Without a poster (no session bus connected yet) nothing happens.
    DockIconSelection::notifyChange(QStringLiteral("/nowhere/Tilvane.app"), {});
}

} // namespace
