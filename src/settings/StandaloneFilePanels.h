#pragma once

#include "model/DesktopFilePanels.h"

class QFileDialog;

// The desktop's open and save panels as the model's standalone panels: one top-level
// QFileDialog per request, shown without blocking and deleted once it closed.
//
// Choosing several folders at once is not something QFileDialog offers, so folder panels
// use Qt's own dialog with its file lists switched to extended selection.
class StandaloneFilePanels final : public DesktopFilePanels
{
public:
    QObject *begin(const DesktopFilePanelRequest &request, Completion completion) override;
    void bringToFront(QObject *panel) override;

    // The dialog `request` describes, not shown; for tests of its configuration.
    static QFileDialog *make(const DesktopFilePanelRequest &request);
};
