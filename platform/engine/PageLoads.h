#pragma once

#include <QObject>

#include <functional>

class QWebEnginePage;

namespace engine {

// Tells listener whether any page of the program is loading, each time that changes: background
// work (the cache's preload) waits while the pages load. One listener; an empty one stops.
void WatchPageLoads(std::function<void(bool anyLoading)> listener);

// Counts one page among the pages that load while it loads, and stops counting it when it goes.
class PageLoadCount final : public QObject
{
    Q_OBJECT

public:
    explicit PageLoadCount(QWebEnginePage& page);
    ~PageLoadCount() override;

private:
    bool m_loading = false;
};

} // namespace engine
