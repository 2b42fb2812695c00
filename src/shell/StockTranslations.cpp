/*
 * Finds, loads and installs the catalogue of Qt's own texts.
 */
#include "shell/StockTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace StockTranslations {

QString defaultFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QTranslator *install(const QString &folder)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    // Installation is tried only after a successful load; either failure deletes the translator,
    // so none lingers under the application.
    if (!translator->load(kCatalogue, folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace StockTranslations
