#pragma once

class QWebEnginePage;

namespace engine {

// Answers the page's proxy with the proxy's own user and password (the application proxy's), once
// for each request: a proxy that refuses them is refused in turn, rather than asked again and again.
void AnswerProxyLogins(QWebEnginePage& page);

} // namespace engine
