#pragma once

#include "model/LauncherModel.h"
#include "model/StateStore.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <utility>

// A launcher model on a small grid whose layout is written as text, one page per entry:
// "A B C" are applications, "F{x,y}" is folder F with members x and y. Every application
// named is catalogued, saves are counted instead of written, and delayed calls wait in a
// list until the test runs them.
// Names the instances of a table test after the row's `name`.
inline constexpr auto rowName = [](const auto &info) { return std::string(info.param.name); };

class DragFixture
{
public:
    struct DelayedCall
    {
        int milliseconds = 0;
        QPointer<QObject> context; // null once the context is gone: the call is dropped
        std::function<void()> call;
    };

    explicit DragFixture(const QStringList &pages, int columns = 2, int rows = 2, bool injectScheduler = true)
    {
        SavedState state;
        QMap<QString, int> itemPages;
        QStringList appIDs;
        for (int page = 0; page < pages.size(); ++page) {
            for (const QString &word : pages[page].split(u' ', Qt::SkipEmptyParts)) {
                LayoutItem item = parseItem(word);
                appIDs += item.isFolder() ? item.apps : QStringList {item.id};
                itemPages.insert(item.id, page);
                state.items.append(item);
            }
        }
        state.itemPages = itemPages;
        state.preferences.columns = columns;
        state.preferences.rows = rows;
        LauncherModelServices services;
        if (injectScheduler) {
            services.scheduleDelayedCall = [this](int ms, QObject *context, std::function<void()> call) {
                pending.append({ms, context, std::move(call)});
            };
        }
        model = std::make_unique<LauncherModel>(
            state, false, [this](const SavedState &) { ++saves; }, StateStore::directory(), services);
        QHash<QString, AppRecord> records;
        for (const QString &id : appIDs)
            records.insert(id, AppRecord(id, id, QString(), QDateTime()));
        model->setRecords(records);
    }

    static LayoutItem parseItem(const QString &word)
    {
        const qsizetype brace = word.indexOf(u'{');
        if (brace < 0)
            return LayoutItem::app(word);
        const QStringList members = word.mid(brace + 1).chopped(1).split(u',', Qt::SkipEmptyParts);
        return LayoutItem {word.left(brace), LayoutItem::Kind::Folder, QStringLiteral("文件夹"), members};
    }

    // The layout as text, pages separated by " | " and an empty page shown as "-". Folders
    // show their members only, since a folder made by a drop has a random id.
    QString layout() const
    {
        int lastPage = 0;
        for (const LayoutItem &item : model->items())
            lastPage = std::max(lastPage, model->pageForItem(item.id));
        QStringList pages;
        for (int page = 0; page <= lastPage; ++page) {
            QStringList words;
            for (const LayoutItem &item : model->items()) {
                if (model->pageForItem(item.id) != page)
                    continue;
                words += item.isFolder() ? QStringLiteral("{%1}").arg(item.apps.join(u',')) : item.id;
            }
            pages += words.isEmpty() ? QStringLiteral("-") : words.join(u' ');
        }
        return pages.join(QStringLiteral(" | "));
    }

    // Runs the delayed calls scheduled so far, oldest first, as a timer would: a call whose
    // context is gone is dropped.
    void runDelayedCalls()
    {
        const QList<DelayedCall> calls = std::exchange(pending, {});
        for (const DelayedCall &call : calls) {
            if (call.context)
                call.call();
        }
    }

    // Makes the model ready for the page overview: edit mode on, overview open.
    void openOverview()
    {
        model->setIsEditing(true);
        model->openPageOverview();
    }

    QUuid card(int index) const { return model->overviewPageIDs().value(index); }

    // Starts dragging a page card and moves it once, without finishing the drag.
    void dragPageCard(int from, int to)
    {
        model->beginPageReorder(card(from));
        model->moveOverviewPage(card(from), to);
    }

    int saves = 0;
    QList<DelayedCall> pending;
    std::unique_ptr<LauncherModel> model;
};
