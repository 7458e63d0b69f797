/*
 * Drives a preload in three steps, each run as JavaScript in a blank page, one page per origin:
 * read the list, ask each file's size, then fetch the chosen files. NextOrigin loads a fresh page
 * for the next origin group, and OnDocumentLoaded starts the runner script in it. Poll then reads
 * the runner's snapshot every 250 ms until it reports complete, and OnSnapshot moves on to the
 * next origin. When no origin is left, OnStepDone either turns the sizes into a choice within the
 * budget or retries failed fetches for up to kRounds rounds. Progress reports bytes done against
 * the chosen total, and Finished is sent at most once.
 */
#include "platform/storage/Preloader.h"

#include "platform/storage/PreloadList.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <cstdio>

static void InitStorageResources()
{
    Q_INIT_RESOURCE(storage);
}

namespace storage {
namespace {

constexpr int kPollMs = 250;
constexpr int kConcurrentFiles = 3;

QUrl OriginOf(const QUrl& url)
{
    // Keeps scheme, host and port and sets the path to "/", so every file of one server shares one
    // origin key.
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .resolved(QUrl(QStringLiteral("/")));
}

// The files grouped by origin, each group in the list's order.
QList<QList<QUrl>> ByOrigin(const QList<QUrl>& files)
{
    QList<QList<QUrl>> groups;
    QHash<QUrl, qsizetype> index;
    for (const QUrl& file : files) {
        const QUrl origin = OriginOf(file);
        if (!index.contains(origin)) {
            index.insert(origin, groups.size());
            groups.append(QList<QUrl>());
        }
        groups[index.value(origin)].append(file);
    }
    return groups;
}

QString JsString(const QString& text)
{
    // Serialises a one-element JSON array and strips its brackets, leaving a quoted, escaped
    // string literal the script can take.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

QString JsArray(const QList<QUrl>& urls)
{
    QJsonArray array;
    for (const QUrl& url : urls)
        array.append(url.toString(QUrl::FullyEncoded));
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

void Say(const QString& text)
{
    std::fprintf(stderr, "vantor: preload: %s\n", qPrintable(text));
}

} // namespace

Preloader::Preloader(QWebEngineProfile* profile, const QUrl& listAddress, qint64 budgetBytes, QObject* parent)
    : QObject(parent), m_profile(profile), m_listAddress(listAddress), m_budget(budgetBytes)
{
    // The storage resources must be registered before the runner is read from them.
    InitStorageResources();
    QFile runner(QStringLiteral(":/storage/preload-runner.js"));
    runner.open(QIODevice::ReadOnly);
    m_runner = QString::fromUtf8(runner.readAll());
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &Preloader::Poll);
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    // A copy is passed, because StartFetching clears m_failed before it reads its argument.
    connect(&m_retry, &QTimer::timeout, this, [this] { StartFetching(QList<QUrl>(m_failed)); });
}

Preloader::~Preloader()
{
    delete m_page; // before the profile goes
}

void Preloader::Start()
{
    if (m_paused) {
        // Paused before starting: the start waits until SetPaused(false).
        m_waitingToStart = true;
        return;
    }
    if (m_listAddress.scheme() != u"http" && m_listAddress.scheme() != u"https") {
        Say(QStringLiteral("the list's address is no http: or https: address; nothing is fetched"));
        Finish();
        return;
    }
    m_step = Step::List;
    // The list is read as a step of its own, with one group that holds only the list's address.
    m_origins = {{m_listAddress}};
    NextOrigin();
}

void Preloader::SetPaused(bool paused)
{
    m_paused = paused;
    if (!paused && m_waitingToStart) {
        m_waitingToStart = false;
        Start();
        return;
    }
    if (m_page && !m_current.isEmpty())
        // The runner may not be in the page yet: it starts paused or not as m_paused says.
        m_page->runJavaScript(paused ? QStringLiteral("window.__vantorPreload && __vantorPreload.pause()")
                                     : QStringLiteral("window.__vantorPreload && __vantorPreload.resume()"));
}

void Preloader::NextOrigin()
{
    if (m_origins.isEmpty()) {
        OnStepDone();
        return;
    }
    m_current = m_origins.takeFirst();
    // A new document number makes any answer from the page about to be deleted count as late in
    // Poll.
    ++m_document;
    // Bytes done in the last origin join the earlier total before this origin's count restarts at
    // zero.
    m_doneBefore += m_doneNow;
    m_doneNow = 0;
    // A fresh page for each origin: a document of that origin, with nothing of the last one.
    delete m_page;
    m_page = new QWebEnginePage(m_profile, this);
    // The document is ours: it asks the server for nothing but the list and its files.
    m_page->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    m_page->settings()->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    connect(m_page, &QWebEnginePage::loadFinished, this, &Preloader::OnDocumentLoaded);
    // A blank document whose base URL is the group's origin; every file of the group shares that
    // origin, so the runner's requests are same-origin.
    m_page->setHtml(QStringLiteral("<!DOCTYPE html><title>preload</title>"), OriginOf(m_current.first()));
}

void Preloader::OnDocumentLoaded(bool ok)
{
    if (!ok) {
        // Nothing of this origin can be fetched in this round.
        if (m_step == Step::Fetch)
            m_failed += m_current;
        NextOrigin();
        return;
    }
    QString command;
    switch (m_step) {
    case Step::List:
        command = QStringLiteral("__vantorPreload.list(%1, %2)")
                      .arg(JsString(m_listAddress.toString(QUrl::FullyEncoded)))
                      .arg(PreloadList::kMaxBytes);
        break;
    case Step::Sizes:
        command = QStringLiteral("__vantorPreload.sizes(%1)").arg(JsArray(m_current));
        break;
    case Step::Fetch:
        command =
            QStringLiteral("__vantorPreload.fetch(%1, %2)").arg(JsArray(m_current)).arg(kConcurrentFiles);
        break;
    }
    // The pause goes along with the start command, since a SetPaused before the document loaded
    // found no runner to reach.
    if (m_paused)
        command += QStringLiteral("; __vantorPreload.pause()");
    m_page->runJavaScript(m_runner + u'\n' + command);
    // Polling starts only once the runner has been sent into the page.
    m_poll.start();
}

void Preloader::Poll()
{
    if (!m_page)
        return;
    // Before the runner exists, the answer is an empty string, which parses to an empty object and
    // is ignored below.
    m_page->runJavaScript(QStringLiteral("window.__vantorPreload ? __vantorPreload.snapshot() : ''"),
                          [this, document = m_document](const QVariant& result) {
                              const QJsonObject state =
                                  QJsonDocument::fromJson(result.toString().toUtf8()).object();
                              // An answer of an earlier document, or a second one of the last, is late.
                              if (document == m_document && !m_current.isEmpty() && !state.isEmpty())
                                  OnSnapshot(state.toVariantMap());
                          });
}

void Preloader::OnSnapshot(const QVariantMap& state)
{
    if (m_step == Step::Fetch) {
        // These are the bytes done in the current origin only; m_doneBefore holds the earlier
        // origins' bytes.
        m_doneNow = state.value(QStringLiteral("done")).toLongLong();
        Report();
    }
    if (!state.value(QStringLiteral("complete")).toBool())
        return;
    m_poll.stop();
    // Clearing m_current makes any later snapshot of this document count as late and keeps
    // SetPaused from addressing it.
    m_current.clear();
    switch (m_step) {
    case Step::List:
        OnListRead(state);
        return;
    case Step::Sizes: {
        const QVariantMap sizes = state.value(QStringLiteral("sizes")).toMap();
        // Sizes from every origin gather in m_sizes, keyed by the address the runner gives back.
        for (auto it = sizes.begin(); it != sizes.end(); ++it)
            m_sizes.insert(QUrl(it.key()), it.value().toLongLong());
        break;
    }
    case Step::Fetch:
        for (const QVariant& url : state.value(QStringLiteral("failed")).toList())
            m_failed << QUrl(url.toString());
        break;
    }
    NextOrigin();
}

void Preloader::OnListRead(const QVariantMap& state)
{
    const QString error = state.value(QStringLiteral("error")).toString();
    // A missing text counts as a failed read even when no error is given.
    if (!error.isEmpty() || state.value(QStringLiteral("text")).isNull()) {
        Say(QStringLiteral("the list %1 can't be loaded (%2); nothing is fetched")
                .arg(m_listAddress.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo), error));
        Finish();
        return;
    }
    const PreloadList list =
        ParsePreloadList(state.value(QStringLiteral("text")).toString().toUtf8(), m_listAddress);
    for (const QString& note : list.notes)
        Say(note);
    m_files = list.files;
    m_step = Step::Sizes;
    // From here on, each page gets one origin's group of the list's files.
    m_origins = ByOrigin(m_files);
    NextOrigin();
}

void Preloader::OnStepDone()
{
    m_doneBefore += m_doneNow;
    m_doneNow = 0;
    delete m_page;
    m_page = nullptr;
    m_current.clear();
    if (m_step == Step::Sizes) {
        ChooseFiles();
        return;
    }
    if (m_step != Step::Fetch || m_finished)
        return;
    // ++m_round counts the rounds used: fetching ends when nothing failed or when kRounds rounds
    // have been spent.
    if (m_failed.isEmpty() || ++m_round >= kRounds) {
        if (!m_failed.isEmpty())
            Say(QStringLiteral("%1 file(s) could not be fetched; they are tried again at the next start")
                    .arg(m_failed.size()));
        Finish();
        return;
    }
    // The failed files are fetched again after kRetryMs.
    m_retry.start();
}

void Preloader::ChooseFiles()
{
    // In the list's order, as many as the budget takes: the platform puts first what the game
    // needs first.
    QList<QUrl> toFetch;
    qint64 taken = 0;
    int left = 0;
    for (const QUrl& file : std::as_const(m_files)) {
        if (!m_sizes.contains(file)) {
            toFetch << file; // its size is unknown: it is tried, and fails again if it must
            continue;
        }
        const qint64 size = m_sizes.value(file);
        // A negative size takes budget by its magnitude and counts as done without a fetch. With a
        // 10 MB budget and sizes 4, -3 and 5 MB, the first two take 7 MB and the third would pass
        // 10, so it is left out. Only the first file is then fetched, while its 3 MB count as done
        // at once. A later file that still fits is taken.
        if (taken + qAbs(size) > m_budget) {
            ++left;
            continue;
        }
        taken += qAbs(size);
        if (size < 0)
            m_doneBefore += -size;
        else
            toFetch << file;
    }
    if (left > 0)
        Say(QStringLiteral("the list's files pass the cache's size (%1 MB for them); %2 file(s) are left out")
                .arg(m_budget / (1024 * 1024))
                .arg(left));
    // The total holds only what fit in the budget; files of unknown size add nothing to it.
    m_total = taken;
    Report();
    m_step = Step::Fetch;
    StartFetching(toFetch);
}

void Preloader::StartFetching(const QList<QUrl>& files)
{
    m_failed.clear();
    // An empty choice finishes at once, so Finished still comes.
    if (files.isEmpty()) {
        Finish();
        return;
    }
    m_origins = ByOrigin(files);
    NextOrigin();
}

void Preloader::Report()
{
    // Capped at the total, since files of unknown size can push the bytes done past m_total.
    const qint64 done = qMin(m_doneBefore + m_doneNow, m_total);
    // Progress is sent only when the value changes, so a poll with no new bytes sends nothing.
    if (done == m_reported)
        return;
    m_reported = done;
    Q_EMIT Progress(done, m_total);
}

void Preloader::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_poll.stop();
    if (m_page) {
        // Finish can be reached from a callback of this page's own script result, so the page is
        // deleted later rather than at once.
        m_page->deleteLater();
        m_page = nullptr;
    }
    Q_EMIT Finished();
}

} // namespace storage
