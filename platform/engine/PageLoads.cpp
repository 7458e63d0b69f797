/*
 * Keeps one count, shared by the whole program, of the pages that are loading, and tells the
 * single watcher only when that count moves between zero and above zero. Each PageLoadCount adds
 * at most one to it, guarded by its own m_loading flag, so a second loadStarted before a
 * loadFinished is not counted twice.
 */
#include "platform/engine/PageLoads.h"

#include <QWebEnginePage>

namespace engine {
namespace {

int g_pagesLoading = 0;
std::function<void(bool)> g_loadWatcher;

void CountLoad(int change)
{
    const bool before = g_pagesLoading > 0;
    g_pagesLoading = qMax(0, g_pagesLoading + change);
    if (g_loadWatcher && before != (g_pagesLoading > 0))
        g_loadWatcher(g_pagesLoading > 0);
}

} // namespace

void WatchPageLoads(std::function<void(bool)> listener)
{
    g_loadWatcher = std::move(listener);
}

PageLoadCount::PageLoadCount(QWebEnginePage& page) : QObject(&page)
{
    connect(&page, &QWebEnginePage::loadStarted, this, [this] {
        if (!std::exchange(m_loading, true))
            CountLoad(+1);
    });
    connect(&page, &QWebEnginePage::loadFinished, this, [this] {
        if (std::exchange(m_loading, false))
            CountLoad(-1);
    });
}

PageLoadCount::~PageLoadCount()
{
    // A page destroyed in the middle of a load is taken off the count here; otherwise the watcher
    // would be held at "loading" for the rest of the run.
    if (m_loading)
        CountLoad(-1);
}

} // namespace engine
