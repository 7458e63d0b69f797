/*
 * Checks the settings file and the skin folder the program would run with. With online set, it
 * also checks whether the configured pages and the preload list answer. Each check returns a list
 * of settings::Problem, and RunCheck joins them, prints each problem and a count, and turns the
 * result into the exit code. Fetch makes a GET block by running a nested event loop until the
 * reply finishes or a timer runs out. OnlineProblems calls Fetch with one network manager shared
 * by all its requests.
 */
#include "app/Check.h"

#include "platform/skin/PaintManager.h"
#include "platform/storage/PreloadList.h"
#include "settings/Settings.h"
#include "settings/SettingsCheck.h"
#include "ui/SkinCheck.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// How long each Fetch waits for an answer; the message gives it in whole seconds, so 10,000 reads
// "10 s".
constexpr int kAnswerWaitMs = 10'000;

// The body of a GET, or why there is none.
QByteArray Fetch(QNetworkAccessManager& network, const QUrl& address, QString* why)
{
    QNetworkRequest request(address);
    // Redirects are followed, except one that would go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The reply is owned here, so it is deleted when Fetch returns, whether it finished or was
    // still waiting.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Whichever comes first, finished or this timer, ends the loop below.
    QTimer::singleShot(kAnswerWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    // A reply that isn't finished means the timer ended the loop.
    if (!reply->isFinished()) {
        *why = QStringLiteral("no answer within %1 s").arg(kAnswerWaitMs / 1000);
        return {};
    }
    if (reply->error() != QNetworkReply::NoError) {
        *why = reply->errorString();
        return {};
    }
    // An empty body with an empty why still counts as an answer.
    return reply->readAll();
}

QList<settings::Problem> OnlineProblems(const QString& ini)
{
    QList<settings::Problem> problems;
    QNetworkAccessManager network;
    const QUrl login(settings::GameLoginUrl());
    const QList<std::pair<QString, QString>> pages{
        {QStringLiteral("Common/gameLoginUrl"), settings::GameLoginUrl()},
        {QStringLiteral("Common/official"), settings::OfficialUrl()},
        {QStringLiteral("Common/recharge"), settings::RechargeUrl()},
        {QStringLiteral("Common/forum"), settings::ForumUrl()},
        {QStringLiteral("Common/service"), settings::ServiceUrl()},
    };
    for (const auto& [name, address] : pages) {
        // A local file address is not fetched, so it can't be reported here.
        if (QUrl(address).scheme() == u"file")
            continue;
        QString why;
        const QByteArray body = Fetch(network, QUrl(address), &why);
        // Whether a page answered depends on why, not on the body: a page that answers with an
        // empty body passes.
        if (!why.isEmpty())
            problems.append({ini, 0, QStringLiteral("%1 (%2) doesn't answer: %3").arg(name, address, why),
                             QStringLiteral("mend the address, or start the server")});
        else
            std::printf("%s answers: %s (%lld bytes)\n", qPrintable(name), qPrintable(address),
                        static_cast<long long>(body.size()));
    }
    if (const QString list = settings::PreloadList(); !list.isEmpty()) {
        const QUrl address = login.resolved(QUrl(list));
        QString why;
        const QByteArray body = Fetch(network, address, &why);
        // The body is parsed even after a failed fetch, and its notes are reported in every branch
        // below.
        const storage::PreloadList files = storage::ParsePreloadList(body, address);
        if (!why.isEmpty())
            problems.append(
                {ini, 0,
                 QStringLiteral("the preload list %1 doesn't answer: %2").arg(address.toString(), why),
                 QStringLiteral("mend Cache/Preload, or publish the list")});
        else if (files.files.isEmpty())
            problems.append({ini, 0,
                             QStringLiteral("the preload list %1 names no file").arg(address.toString()),
                             QStringLiteral("one http(s) address a line, relative to the list")});
        else
            std::printf("Cache/Preload answers: %s, %lld files\n", qPrintable(address.toString()),
                        static_cast<long long>(files.files.size()));
        for (const QString& note : files.notes)
            problems.append({ini, 0, QStringLiteral("the preload list: %1").arg(note),
                             QStringLiteral("list http(s) addresses only, within the list's bounds")});
    }
    return problems;
}

} // namespace

int RunCheck(bool online)
{
    QList<settings::Problem> problems;
    const QString ini = GetIniFilePath();
    // A missing settings file is not a problem, since the build's defaults apply.
    if (QFile::exists(ini))
        problems += settings::CheckIniFile(ini);
    else
        std::printf("%s: none, the build's defaults hold\n", qPrintable(ini));
    problems += SkinCheck::CheckFolder(CPaintManagerUI::GetInstancePath() + QStringLiteral("skin"));
    if (online)
        problems += OnlineProblems(ini);
    for (const settings::Problem& problem : problems)
        std::printf("%s\n", qPrintable(settings::Describe(problem)));
    if (problems.isEmpty())
        std::printf("no problems\n");
    else
        std::printf("%lld problem(s)\n", static_cast<long long>(problems.size()));
    return problems.isEmpty() ? 0 : 1;
}
