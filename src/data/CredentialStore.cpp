#include "data/CredentialStore.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace CredentialStore {

namespace {

const QString kService = QStringLiteral("Scorebook");
constexpr int kTimeoutMs = 5000; // a store that does not answer counts as none

QString keyOf(const QString& server, const QString& user) { return user + u'@' + server; }

// Runs the job to its end (the stores answer asynchronously); false when it failed or timed out.
bool run(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    return finished && job.error() == QKeychain::NoError;
}

} // namespace

std::optional<QString> read(const QString& server, const QString& user)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(keyOf(server, user));
    if (!run(job))
        return std::nullopt;
    return job.textData();
}

bool write(const QString& server, const QString& user, const QString& password)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(keyOf(server, user));
    job.setTextData(password);
    return run(job);
}

} // namespace CredentialStore
