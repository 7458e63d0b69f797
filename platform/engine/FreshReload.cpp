#include "platform/engine/FreshReload.h"

namespace engine {

void FreshReload::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (!m_on)
        return;
    // The headers by which the engine's cache knows a forced fetch.
    info.setHttpHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    info.setHttpHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
}

} // namespace engine
