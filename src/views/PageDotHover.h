#pragma once

#include <QObject>

#include <optional>

// The pointer's place over the page dots, shared by every dot control of the launcher (its
// own and the open folder's), so that hovering one enlarges the same dot in both. Leaves and
// enters of neighbouring dots may arrive in either order: a leave forgets only the dot it
// leaves.
class PageDotHover : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The pointer is over a dot control.
    bool controlHovered() const { return m_controlHovered; }
    // The index of the dot under the pointer.
    std::optional<int> hoveredDot() const { return m_hoveredDot; }

    // The pointer entered (true) or left (false) a control's capsule.
    void setControlHovered(bool hovered);
    // The pointer entered dot `index`.
    void enterDot(int index);
    // The pointer left dot `index`: forgotten only while it is still the recorded dot.
    void leaveDot(int index);

Q_SIGNALS:
    // Either value changed.
    void changed();

private:
    bool m_controlHovered = false;
    std::optional<int> m_hoveredDot;
};
