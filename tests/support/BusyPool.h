#pragma once

#include "platform/BackgroundTask.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Every worker of the program's background pool held busy until the end of the scope, as on a
// machine whose pool is taken by a long scan or hundreds of icon decodes: work queued there
// meanwhile does not begin. Shows what waits for the pool and what does not.
class BusyPool
{
public:
    BusyPool()
        : m_pool(BackgroundTask::pool())
        , m_gate(std::make_shared<QSemaphore>())
        , m_started(std::make_shared<QSemaphore>())
        , m_workers(std::max(m_pool->maxThreadCount(), 1))
    {
        for (int i = 0; i < m_workers; ++i) {
            m_pool->start([gate = m_gate, started = m_started] {
                started->release();
                gate->acquire();
            });
        }
        // Taken once every worker holds one: none is left for what comes next.
        m_started->acquire(m_workers);
    }
    ~BusyPool() { m_gate->release(m_workers); }
    BusyPool(const BusyPool &) = delete;
    BusyPool &operator=(const BusyPool &) = delete;

private:
    QThreadPool *m_pool;
    std::shared_ptr<QSemaphore> m_gate;
    std::shared_ptr<QSemaphore> m_started;
    int m_workers;
};
