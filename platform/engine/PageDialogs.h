#pragma once

#include "platform/engine/RateBound.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

class QWebEnginePage;
class QWidget;

namespace engine {

// The window a page's dialogs and new windows belong to: none while the player can't see the page,
// which then can't ask the player anything.
QWidget* VisibleWindowOf(const QWebEnginePage& page);

// A page's alert, confirm and prompt dialogs, modal to the page's own window only. Each origin gets
// a few in a short time; one that asks for more is silenced for good, since each dialog holds its
// window and a loop of them would hold the player.
class PageDialogs final
{
public:
    explicit PageDialogs(const QWebEnginePage& page) : m_page(page) {}

    void Alert(const QUrl& securityOrigin, const QString& msg);
    bool Confirm(const QUrl& securityOrigin, const QString& msg);
    bool Prompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue, QString* result);

private:
    // Whether a dialog of this origin may show now; counts it when it may.
    bool MayShow(const QUrl& securityOrigin);

    const QWebEnginePage& m_page;
    QHash<QString, RateBound> m_bounds; // per origin
    QSet<QString> m_silencedOrigins;    // origins that get no more dialogs
};

} // namespace engine
