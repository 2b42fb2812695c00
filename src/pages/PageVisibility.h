#pragma once

#include <QObject>

// Whether one hosted page is the page the pager shows as current. The pager keeps one per
// page for as long as the page exists, and the page's presentation reads it to tell
// assistive technologies which page to read.
class PageVisibility : public QObject
{
    Q_OBJECT

public:
    // Starts inactive.
    explicit PageVisibility(QObject *parent = nullptr);

    bool active() const { return m_active; }
    // Announces activeChanged() only when the flag changes.
    void setActive(bool active);

Q_SIGNALS:
    void activeChanged(bool active);

private:
    bool m_active = false;
};
