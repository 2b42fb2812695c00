#pragma once

#include "model/DesktopFilePanels.h"
#include "support/Waiting.h"

#include <QList>
#include <QObject>
#include <QTest>

#include <memory>

// Standalone panels that show nothing: each request is kept until the test closes the panel
// with the answer a user would give.
class FakeDesktopFilePanels final : public DesktopFilePanels
{
public:
    struct Shown
    {
        DesktopFilePanelRequest request;
        Completion completion;
        std::unique_ptr<QObject> panel;
    };

    QObject *begin(const DesktopFilePanelRequest &request, Completion completion) override
    {
        shown.append(
            std::make_shared<Shown>(Shown {request, std::move(completion), std::make_unique<QObject>()}));
        return shown.constLast()->panel.get();
    }
    void bringToFront(QObject *panel) override
    {
        if (!shown.isEmpty() && shown.constLast()->panel.get() == panel)
            ++fronted;
    }

    // Waits for the panel the model builds a turn after it was asked for.
    bool waitForPanel(qsizetype count = 1) const
    {
        return QTest::qWaitFor([this, count] { return shown.size() >= count; }, TestWait::kDeadlineMs);
    }
    // The user closes the last panel: OK with `paths`, or cancelled when `paths` is null.
    void close(const std::optional<QStringList> &paths)
    {
        const std::shared_ptr<Shown> last = shown.constLast();
        DesktopFilePanelResult result;
        result.accepted = paths.has_value();
        result.paths = paths.value_or(QStringList());
        last->completion(result);
        last->panel.reset();
    }

    QList<std::shared_ptr<Shown>> shown;
    int fronted = 0;
};
