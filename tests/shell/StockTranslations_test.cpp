/*
 * Compares the texts Qt gives its stock widgets before and after the Chinese catalogue is
 * installed, and checks that a folder without it changes nothing. Both tests sample the texts
 * through the same helper, which builds new widgets on every call.
 */
#include "shell/StockTranslations.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

bool catalogueInstalled()
{
    return QFileInfo::exists(QDir(StockTranslations::defaultFolder())
                                 .filePath(StockTranslations::kCatalogue + QStringLiteral(".qm")));
}

// Qt's own texts of a stock dialog's buttons and of a text field's context menu.
struct StockTexts
{
    QString cancel;
    QString save;
    QStringList menu;

    // The widgets are built anew each time, so their texts come from the translators installed at
    // that moment. The caller owns the menu that createStandardContextMenu returns, hence the
    // unique_ptr.
    static StockTexts now()
    {
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        QLineEdit field;
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList entries;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                entries << action->text();
        }
        return {buttons.button(QDialogButtonBox::Cancel)->text(),
            buttons.button(QDialogButtonBox::Save)->text(), entries};
    }
};

// With Qt's Chinese catalogue installed, the stock texts speak the interface's Chinese.
TEST(StockTranslations, StockDialogsAndMenusSpeakChinese)
{
    if (!catalogueInstalled())
        GTEST_SKIP() << "Qt's Chinese translations are not installed";
    const StockTexts english = StockTexts::now();
    // Makes sure that no translator is active yet; otherwise the comparison below would have no
    // English side.
    ASSERT_EQ(english.cancel, QStringLiteral("Cancel"));

    // Owning the translator here ends its effect with the test, as a QTranslator removes itself
    // from the application when destroyed. The next test relies on English texts again.
    const std::unique_ptr<QTranslator> installed(StockTranslations::install());
    ASSERT_NE(installed, nullptr);
    const StockTexts chinese = StockTexts::now();
    EXPECT_EQ(chinese.cancel, QStringLiteral("取消"));
    EXPECT_EQ(chinese.save, QStringLiteral("保存"));
    // The entries are compared by index, so the counts must agree before the loop.
    ASSERT_EQ(chinese.menu.size(), english.menu.size());
    for (int i = 0; i < chinese.menu.size(); ++i) {
        SCOPED_TRACE(english.menu[i].toStdString());
        EXPECT_NE(chinese.menu[i], english.menu[i]);
    }
    EXPECT_TRUE(chinese.menu.join(QString()).contains(QStringLiteral("复制")));
}

// Without the catalogue nothing is installed and Qt keeps its own English.
TEST(StockTranslations, AMissingCatalogueInstallsNothing)
{
    const QTemporaryDir empty;
    EXPECT_EQ(StockTranslations::install(empty.path()), nullptr);
    EXPECT_EQ(StockTexts::now().cancel, QStringLiteral("Cancel"));
}

} // namespace
