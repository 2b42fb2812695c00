#pragma once

#include <QString>

class QTranslator;

// Qt's own texts in the interface's language. The program speaks Chinese whatever the
// desktop's language, and so must the texts Qt brings with it: the buttons of stock dialogs
// ("取消", "保存"), the labels of the file dialog, a text field's context menu. Qt's
// translations of them are a catalogue of their own, found in Qt's translation folder.
namespace StockTranslations {

// The catalogue of Qt's own texts in simplified Chinese.
inline const QString kCatalogue = QStringLiteral("qtbase_zh_CN");

// Qt's translation folder, where the distribution installs the catalogue.
QString defaultFolder();

// Loads the catalogue from `folder` and installs it on the application, which owns it;
// answers it, or null when the catalogue is missing there (Qt's texts then stay English).
QTranslator *install(const QString &folder = defaultFolder());

} // namespace StockTranslations
