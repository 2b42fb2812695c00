/*
 * Each frame passes through update(), which checks the time, then lifts, then the finger count and
 * positions, and finally compares the frame with the baseline. The first usable frame of a set of
 * fingers becomes the baseline; later frames of the same set are measured against it. Any change
 * of fingers starts over, and after a recognition m_triggered silences the detector until
 * clearGesture() runs.
 */
#include "shell/TrackpadPinchDetector.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// The mean distance over all pairs of fingers; 0 for fewer than two.
double spread(const QList<PinchContact> &contacts)
{
    double total = 0;
    int pairs = 0;
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        for (qsizetype j = i + 1; j < contacts.size(); ++j) {
            total += std::hypot(contacts[i].x - contacts[j].x, contacts[i].y - contacts[j].y);
            ++pairs;
        }
    }
    return pairs ? total / pairs : 0;
}

struct Centroid
{
    double x = 0;
    double y = 0;
};

Centroid centroid(const QList<PinchContact> &contacts)
{
    Centroid result;
    if (contacts.isEmpty())
        return result;
    for (const PinchContact &contact : contacts) {
        result.x += contact.x;
        result.y += contact.y;
    }
    result.x /= double(contacts.size());
    result.y /= double(contacts.size());
    return result;
}

// Accepts finite positions from 0 to 1 on both axes and no repeated id, which would make matching
// by id ambiguous.
bool isUsable(const QList<PinchContact> &contacts)
{
    QSet<qint32> ids;
    for (const PinchContact &contact : contacts) {
        if (!std::isfinite(contact.x) || !std::isfinite(contact.y) || contact.x < 0 || contact.x > 1
            || contact.y < 0 || contact.y > 1 || ids.contains(contact.id))
            return false;
        ids.insert(contact.id);
    }
    return true;
}

// Compares ids place by place, so both lists must be sorted by id.
bool sameFingers(const QList<PinchContact> &a, const QList<PinchContact> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const PinchContact &left, const PinchContact &right) { return left.id == right.id; });
}

} // namespace

TrackpadPinchDetector::TrackpadPinchDetector(Direction direction)
    : m_direction(direction)
{ }

void TrackpadPinchDetector::clearGesture()
{
    m_baseline.clear();
    m_triggered = false;
    m_qualifyingFrames = 0;
}

bool TrackpadPinchDetector::hasFingerCount(qsizetype count) const
{
    return m_direction == Direction::Inward ? count == 4 || count == 5 : count == 5;
}

bool TrackpadPinchDetector::update(QList<PinchContact> contacts, double timestamp)
{
    // Frames must come in time order; equal times are accepted.
    if (!std::isfinite(timestamp) || timestamp < m_lastTimestamp)
        return false;
    if (timestamp - m_lastTimestamp > kPauseResets) {
        clearGesture();
        m_beganAt = 0;
    }
    m_lastTimestamp = timestamp;

    // Only a drop below two fingers counts as a lift. Going from five to three after a recognition
    // does not arm the detector again.
    if (contacts.size() < 2) {
        clearGesture();
        return false;
    }
    if (m_triggered)
        return false;
    if (!hasFingerCount(contacts.size()) || !isUsable(contacts)) {
        m_baseline.clear();
        m_qualifyingFrames = 0;
        return false;
    }

    std::sort(contacts.begin(), contacts.end(),
        [](const PinchContact &a, const PinchContact &b) { return a.id < b.id; });
    // Also taken on the first usable frame, when the baseline is empty. The baseline is not
    // renewed while the same fingers stay, so a hand that rests beyond kLatest cannot trigger
    // until its fingers change or a pause resets it.
    if (!sameFingers(contacts, m_baseline)) {
        m_baseline = contacts;
        m_beganAt = timestamp;
        m_qualifyingFrames = 0;
        return false;
    }

    const double elapsed = timestamp - m_beganAt;
    const double baselineSpread = spread(m_baseline);
    const double currentSpread = spread(contacts);
    // The floor on the divisor avoids dividing by zero when the baseline fingers coincide.
    const double ratio
        = currentSpread / (baselineSpread <= kSmallestDivisor ? kSmallestDivisor : baselineSpread);
    const bool inward = m_direction == Direction::Inward;
    const bool ratioHolds = inward ? ratio <= kPinchRatio : ratio >= kSpreadRatio;
    const double change = inward ? baselineSpread - currentSpread : currentSpread - baselineSpread;
    const Centroid from = centroid(m_baseline);
    const Centroid to = centroid(contacts);
    // For a pinch, a spread going from 0.30 to 0.23 passes with ratio 0.77 and change 0.07. From
    // 0.20 to 0.15 the ratio 0.75 passes, but the change of 0.05 is too small.
    const bool qualifies = ratioHolds && elapsed >= kEarliest && elapsed <= kLatest
        && baselineSpread >= kMinimumBaselineSpread && change >= kMinimumChange
        && std::hypot(to.x - from.x, to.y - from.y) < kMaximumDrift;
    if (!qualifies) {
        m_qualifyingFrames = 0;
        return false;
    }
    // One odd frame is not enough: a frame that fails in between sets the count back to zero.
    if (++m_qualifyingFrames < kQualifyingFrames)
        return false;
    m_triggered = true;
    return true;
}
