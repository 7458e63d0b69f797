#pragma once

#include <QElapsedTimer>
#include <QList>

namespace engine {

// Lets at most `most` events through within any stretch of windowMs: a page's dialogs, a page's
// new windows. What is refused isn't counted.
class RateBound final
{
public:
    RateBound(int most, qint64 windowMs) : m_most(most), m_windowMs(windowMs) { m_clock.start(); }

    // Whether one more event may happen now; counts it when it may.
    bool Pass()
    {
        const qint64 now = m_clock.elapsed();
        m_times.removeIf([this, now](qint64 t) { return now - t > m_windowMs; });
        if (m_times.size() >= m_most)
            return false;
        m_times.append(now);
        return true;
    }

private:
    int m_most;
    qint64 m_windowMs;
    QElapsedTimer m_clock;
    QList<qint64> m_times;
};

} // namespace engine
