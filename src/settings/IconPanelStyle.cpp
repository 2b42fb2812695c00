/*
 * Creates the labels and push buttons of the icon panels, with fonts from SystemFont and label ink
 * from LauncherInk. The buttons are coloured by style sheets: button() reads the accent from the
 * palette once and writes it into the sheet as text where the look uses it, so a later palette
 * change does not recolour an existing button.
 */
#include "settings/IconPanelStyle.h"

#include "views/LauncherInk.h"
#include "views/SystemFont.h"

#include <QLabel>
#include <QPushButton>

namespace IconPanelStyle {

QFont headline()
{
    return SystemFont::of(13, QFont::DemiBold);
}

QFont caption()
{
    return SystemFont::of(10);
}

QColor accent(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

QLabel *label(const QString &text, const QFont &font, qreal opacity, QWidget *parent)
{
    QLabel *result = LauncherInk::plainLabel(parent, font, opacity);
    result->setText(text);
    return result;
}

QPushButton *button(const QString &text, ButtonLook look, QWidget *parent)
{
    auto *result = new QPushButton(parent);
    // The panels' fixed titles hold no "&", which would mark a mnemonic.
    result->setText(text);
    result->setFont(SystemFont::of(13, QFont::Medium));
    result->setCursor(Qt::ArrowCursor);
    // name() yields the "#rrggbb" form that style sheets accept, without any alpha.
    const QString accentName = accent(result->palette()).name();
    // Each look has its own disabled rule, because the colours of the plain QPushButton rule would
    // otherwise hold for a disabled button too.
    switch (look) {
    case ButtonLook::Standard:
        result->setMinimumHeight(26);
        result->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; background: rgba(255, 255, 255, 38); border: none; "
            "border-radius: 6px; padding: 3px 11px; } "
            "QPushButton:pressed { background: rgba(255, 255, 255, 70); } "
            "QPushButton:disabled { color: rgba(255, 255, 255, 90); background: rgba(255, 255, 255, 18); }"));
        break;
    case ButtonLook::Prominent:
        result->setMinimumHeight(26);
        // The pressed background is the accent with its HSV value divided by 1.3, so that 195
        // becomes about 150.
        result->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                                             "border-radius: 6px; padding: 3px 11px; } "
                                             "QPushButton:pressed { background: %2; } "
                                             "QPushButton:disabled { color: rgba(255, 255, 255, 110); "
                                             "background: rgba(255, 255, 255, 30); }")
                                  .arg(accentName, accent(result->palette()).darker(130).name()));
        break;
    case ButtonLook::Plain:
        result->setFlat(true);
        // With no background to change, a press shows in the text alone, which is brightened: an
        // HSV value of 150 becomes about 195.
        result->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                           "padding: 0px; text-align: left; } "
                           "QPushButton:pressed { color: %2; } "
                           "QPushButton:disabled { color: rgba(255, 255, 255, 90); }")
                .arg(accentName, accent(result->palette()).lighter(130).name()));
        break;
    }
    return result;
}

} // namespace IconPanelStyle
