#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>

class QWebEnginePage;
class QWebEngineProfile;

namespace storage {

// Fetches the files of an operator's preload list into the profile's HTTP cache, in the
// background: a few at a time, what the cache holds already costs no download, and it waits while
// the pages load (SetPaused). It works in a hidden page of its own that takes each files' origin in
// turn, so that it may read their sizes; what that page may reach is the profile's request policy.
// A file that fails is tried again later; none holds anything else up. A list that can't be loaded
// or read is named once on stderr and changes nothing.
class Preloader final : public QObject
{
    Q_OBJECT

public:
    // budgetBytes: the most that the preloaded files may take, so that they stay within the
    // cache's bound and don't push each other out.
    Preloader(QWebEngineProfile* profile, const QUrl& listAddress, qint64 budgetBytes,
              QObject* parent = nullptr);
    ~Preloader() override;

    // Starts now, or when it is no longer paused: nothing of it runs while paused, not even the
    // page it fetches with.
    void Start();
    void SetPaused(bool paused);

    // Tries left for a failed file, and the wait before the next try.
    static constexpr int kRounds = 3;
    static constexpr int kRetryMs = 30'000;

Q_SIGNALS:
    void Progress(qint64 doneBytes, qint64 totalBytes);
    // Every file is in the cache, or was tried kRounds times in this run.
    void Finished();

private:
    enum class Step
    {
        List,
        Sizes,
        Fetch,
    };
    // Runs the step for the next origin of m_origins, or the next step when they are all done.
    void NextOrigin();
    void OnDocumentLoaded(bool ok);
    void Poll();
    void OnSnapshot(const QVariantMap& state);
    void OnListRead(const QVariantMap& state);
    void OnStepDone();
    void ChooseFiles();
    void StartFetching(const QList<QUrl>& files);
    void Finish();
    void Report();

    QWebEngineProfile* m_profile;
    QWebEnginePage* m_page = nullptr;
    QUrl m_listAddress;
    qint64 m_budget;
    QString m_runner;
    Step m_step = Step::List;
    bool m_paused = false;
    bool m_waitingToStart = false;
    bool m_finished = false;
    int m_round = 0;
    int m_document = 0; // which hidden document the answers are of
    QTimer m_poll;
    QTimer m_retry;
    QList<QUrl> m_files;          // the list's, in order
    QHash<QUrl, qint64> m_sizes;  // negative: already in the cache
    QList<QList<QUrl>> m_origins; // what the current step still has to do, by origin
    QList<QUrl> m_current;        // what the hidden document works on now
    QList<QUrl> m_failed;         // failed in this round
    qint64 m_doneBefore = 0;      // bytes done before the current document's
    qint64 m_doneNow = 0;         // the current document's
    qint64 m_total = 0;
    qint64 m_reported = -1;
};

} // namespace storage
