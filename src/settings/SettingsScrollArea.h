#pragma once

#include <QScrollArea>

// The scrolling column of the settings panel: a vertical scroll area whose thin scroll
// indicator lies over the content's trailing margin instead of taking width from it, as the
// design's scroll views do, so that the content keeps the panel's full width.
class SettingsScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    // The indicator's width, its inset from the trailing edge included.
    static constexpr int kIndicatorWidth = 11;

    explicit SettingsScrollArea(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
